#include "files/DatabaseAddress.h"

#include "common/Failure.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

// A server that does not answer is given up after this many seconds unless the address says
// otherwise, so that a desk is never left waiting without a word.
const QString kDefaultConnectTimeout = QStringLiteral("10");

bool plain(const QString &value)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.,:/@+=~-]*$"));
    return allowed.match(value).hasMatch();
}

// The parameters of libpq that Harvelon passes on, each with the variable of libpq's environment
// that gives it to libpq's programs (pg_dump) as well. Beyond the database, its server and the
// user, these are the options an address may give.
struct Parameter
{
    QString keyword;
    QString variable;
};

const QList<Parameter> &parameters()
{
    static const QList<Parameter> list = {
        {QStringLiteral("dbname"), QStringLiteral("PGDATABASE")},
        {QStringLiteral("host"), QStringLiteral("PGHOST")},
        {QStringLiteral("port"), QStringLiteral("PGPORT")},
        {QStringLiteral("user"), QStringLiteral("PGUSER")},
        {QStringLiteral("sslmode"), QStringLiteral("PGSSLMODE")},
        {QStringLiteral("sslrootcert"), QStringLiteral("PGSSLROOTCERT")},
        {QStringLiteral("sslcert"), QStringLiteral("PGSSLCERT")},
        {QStringLiteral("sslkey"), QStringLiteral("PGSSLKEY")},
        {QStringLiteral("sslcrl"), QStringLiteral("PGSSLCRL")},
        {QStringLiteral("gssencmode"), QStringLiteral("PGGSSENCMODE")},
        {QStringLiteral("connect_timeout"), QStringLiteral("PGCONNECT_TIMEOUT")},
        {QStringLiteral("application_name"), QStringLiteral("PGAPPNAME")},
        {QStringLiteral("service"), QStringLiteral("PGSERVICE")},
        {QStringLiteral("passfile"), QStringLiteral("PGPASSFILE")},
        {QStringLiteral("target_session_attrs"), QStringLiteral("PGTARGETSESSIONATTRS")},
    };
    return list;
}

const Parameter *parameterOf(const QString &keyword)
{
    const auto found = std::find_if(parameters().begin(), parameters().end(), [&](const Parameter &parameter) { return parameter.keyword == keyword; });
    return found == parameters().end() ? nullptr : &*found;
}

} // namespace

QString DatabaseAddress::withoutPasswords(const QString &text)
{
    QString rest = text.trimmed();
    const qsizetype schemeEnd = rest.indexOf(QStringLiteral("://"));
    QString shown = rest.left(schemeEnd + 3);
    rest = rest.mid(schemeEnd + 3);
    // The user's part ends at the last "@" before the path, the query or a fragment.
    const qsizetype authorityEnd = rest.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    QString authority = authorityEnd < 0 ? rest : rest.left(authorityEnd);
    rest = authorityEnd < 0 ? QString() : rest.mid(authorityEnd);
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        const QString user = authority.left(at);
        authority = user.left(user.indexOf(u':') < 0 ? user.size() : user.indexOf(u':')) + authority.mid(at);
    }
    shown += authority;
    const qsizetype fragment = rest.indexOf(u'#');
    if (fragment >= 0)
        rest.truncate(fragment);
    const qsizetype query = rest.indexOf(u'?');
    if (query < 0)
        return shown + rest;
    shown += rest.left(query);
    QStringList kept;
    for (const QString &item : rest.mid(query + 1).split(u'&')) {
        const QString key = QUrl::fromPercentEncoding(item.section(u'=', 0, 0).toUtf8()).toLower();
        if (!key.contains(QStringLiteral("password")))
            kept.append(item);
    }
    return kept.isEmpty() ? shown : shown + u'?' + kept.join(u'&');
}

bool DatabaseAddress::isServer(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
           || trimmed.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

std::optional<DatabaseAddress> DatabaseAddress::parse(const QString &text, QString *error)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // A password typed into an address is never repeated back.
    const auto refuse = [&](const QString &reason) {
        fail(error, QStringLiteral("「%1」を使えません。%2").arg(withoutPasswords(text), reason));
        return std::nullopt;
    };
    if (!isServer(text))
        return refuse(QStringLiteral("postgresql:// で始めて下さい。"));
    if (!url.isValid())
        return refuse(QStringLiteral("アドレスの形が正しくありません。"));
    if (!url.password().isEmpty())
        return refuse(QStringLiteral("パスワードはアドレスに書かず、~/.pgpass などに置いて下さい。"));
    if (url.hasFragment())
        return refuse(QStringLiteral("アドレスの形が正しくありません。"));

    DatabaseAddress address;
    address.m_host = url.host();
    address.m_port = url.port(-1);
    address.m_user = url.userName();
    address.m_database = url.path().mid(1);
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QStringLiteral("host")) {
            address.m_host = value;
        } else if (key == QStringLiteral("port")) {
            bool ok = false;
            address.m_port = value.toInt(&ok);
            if (!ok || address.m_port <= 0 || address.m_port > 65535)
                return refuse(QStringLiteral("ポート番号「%1」は正しくありません。").arg(value));
        } else if (key == QStringLiteral("dbname")) {
            address.m_database = value;
        } else if (key == QStringLiteral("user")) {
            address.m_user = value;
        } else if (key == QStringLiteral("password")) {
            return refuse(QStringLiteral("パスワードはアドレスに書かず、~/.pgpass などに置いて下さい。"));
        } else if (parameterOf(key)) {
            address.m_options.insert(key, value);
        } else {
            return refuse(QStringLiteral("「%1」は使えない指定です。").arg(key));
        }
    }
    if (address.m_database.isEmpty() || address.m_database.contains(u'/'))
        return refuse(QStringLiteral("データベース名がありません。"));
    for (const QString &value : address.m_options) {
        if (!plain(value))
            return refuse(QStringLiteral("指定の値「%1」に使えない文字があります。").arg(value));
    }
    if (!address.m_options.contains(QStringLiteral("connect_timeout")))
        address.m_options.insert(QStringLiteral("connect_timeout"), kDefaultConnectTimeout);
    return address;
}

int DatabaseAddress::connectTimeoutSeconds() const
{
    return m_options.value(QStringLiteral("connect_timeout"), kDefaultConnectTimeout).toInt();
}

QString DatabaseAddress::shown() const
{
    QString server = m_host.isEmpty() ? QStringLiteral("localhost") : m_host;
    if (m_port > 0)
        server += u':' + QString::number(m_port);
    return QStringLiteral("%1（%2）").arg(m_database, server);
}

void DatabaseAddress::applyTo(QSqlDatabase &db) const
{
    // The driver passes each of these to libpq quoted; the options are joined unquoted, which
    // is why their values are plain.
    db.setDatabaseName(m_database);
    if (!m_host.isEmpty())
        db.setHostName(m_host);
    if (m_port > 0)
        db.setPort(m_port);
    if (!m_user.isEmpty())
        db.setUserName(m_user);
    QStringList options;
    for (auto it = m_options.begin(); it != m_options.end(); ++it)
        options.append(it.key() + u'=' + it.value());
    db.setConnectOptions(options.join(u';'));
}

QList<QPair<QString, QString>> DatabaseAddress::libpqParameters() const
{
    QList<QPair<QString, QString>> parameters{{QStringLiteral("dbname"), m_database}};
    if (!m_host.isEmpty())
        parameters.append({QStringLiteral("host"), m_host});
    if (m_port > 0)
        parameters.append({QStringLiteral("port"), QString::number(m_port)});
    if (!m_user.isEmpty())
        parameters.append({QStringLiteral("user"), m_user});
    for (auto it = m_options.begin(); it != m_options.end(); ++it)
        parameters.append({it.key(), it.value()});
    return parameters;
}

QList<QPair<QString, QString>> DatabaseAddress::environment() const
{
    QList<QPair<QString, QString>> variables;
    for (const auto &[keyword, value] : libpqParameters())
        variables.append({parameterOf(keyword)->variable, value});
    return variables;
}
