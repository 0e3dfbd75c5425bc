/*
 * Builds a repeatable set of Japanese patent-office style HTML documents and a database whose rows
 * point at them. cached() drives the work: it copies a sample database, reads the applications
 * from the copy, composes and writes one CP932 file for each, and then stores the file paths in
 * the copy. A marker file goes in last, so a later run can tell a finished corpus from a broken
 * one. Each document has its own random generator, seeded from the application's id and handed by
 * reference through the text helpers, so adding, dropping or moving a draw changes the text after
 * it.
 */
#include "SpecificationCorpus.h"

#include "SampleCaseMaker.h"
#include "SampleDatabase.h"
#include "SampleRandom.h"
#include "SampleVocabulary.h"
#include "common/JapaneseText.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Documents of about this many bytes.
const int kDocumentBytes = 30 * 1024;
// Changing the documents' text changes this, so that an older corpus is made again.
const char kCorpusVersion[] = "specification corpus 2";

// Returns false in every case, so a caller can report and leave with one return statement. A null
// error is allowed and drops the text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Splits on the plain space, so an entry cannot contain one. The space that ends a literal in the
// lists below keeps its last entry apart from the first of the next literal.
QStringList words(const char *spaced)
{
    return QString::fromUtf8(spaced).split(u' ', Qt::SkipEmptyParts);
}

// Like the four lists after it, this is built on the first call and kept. Every entry needs a
// CP932 form, or writeDocument refuses the documents it lands in. Editing or reordering entries
// changes the drawn text, so kCorpusVersion has to change too.
const QStringList &parts()
{
    static const QStringList list = words(
        "基板 電極 絶縁層 筐体 制御部 記憶部 駆動回路 センサ 弁体 軸受 保持部材 配線 表示部 受光素子 発光素子 "
        "冷却機構 通信部 演算部 ばね 蓋体 支持フレーム 搬送ローラ 吸着ノズル レンズ群 接着層 封止樹脂 ヒートシンク");
    return list;
}

const QStringList &materials()
{
    static const QStringList list = words(
        "ステンレス鋼 アルミニウム合金 ポリイミド樹脂 シリコン 石英ガラス 銅 エポキシ樹脂 窒化ガリウム セラミックス 炭素繊維強化樹脂");
    return list;
}

const QStringList &actions()
{
    static const QStringList list = words(
        "所定の温度に加熱される 外部の装置と通信する 検出信号を出力する 一定の圧力で押圧される 所定の方向に回転する "
        "電力を供給する 位置を補正する 画像データを記憶する 不要な熱を放散する 周囲の光を遮る");
    return list;
}

const QStringList &positions()
{
    static const QStringList list = words("上面 下面 中央部 端部 内側 外周部 一方の側 他方の側 近傍 背面");
    return list;
}

const QStringList &effects()
{
    static const QStringList list = words(
        "製造コストを低減できる 信頼性を向上させることができる 小型化を図ることができる 消費電力を抑えることができる "
        "作業者の負担を軽減できる 組立工程を簡略化できる 耐久性を高めることができる");
    return list;
}

// ASCII and full-width digits each stand in one consecutive run, so a constant shift converts
// them: 12 becomes １２.
QString fullWidth(int number)
{
    QString digits = QString::number(number);
    for (QChar &c : digits)
        c = QChar(char16_t(c.unicode() - u'0' + u'０'));
    return digits;
}

// One sentence of a specification's running text.
QString sentence(SampleRandom &random, const QString &subject)
{
    // Both parts are drawn before the shape is chosen, even for the shape that uses neither.
    // Moving these draws into the cases would change the rest of each document.
    const QString part = random.pick(parts());
    const QString other = random.pick(parts());
    switch (random.below(6)) {
    case 0:
        return QStringLiteral("前記%1は、%2により形成されており、%3。").arg(part, random.pick(materials()), random.pick(actions()));
    case 1:
        return QStringLiteral("図%1に示すように、%2は%3の%4に配置されている。")
            .arg(fullWidth(random.between(1, 12)), part, other, random.pick(positions()));
    case 2:
        // The subject may come from the database. The arg overload taking several strings replaces
        // in a single pass, so a percent sign in a title is not taken for a place marker.
        return QStringLiteral("このような構成により、本実施形態の%1によれば、%2。").arg(subject, random.pick(effects()));
    case 3:
        // The thickness is made a string first so that all four values fit the single-pass arg
        // overload.
        return QStringLiteral("%1と%2との間には、厚さ%3μｍの%4が設けられる。")
            .arg(part, other, QString::number(random.between(1, 500)), random.pick(materials()));
    case 4:
        return QStringLiteral("なお、%1は、%2に限らず、%3であってもよい。").arg(part, random.pick(materials()), random.pick(materials()));
    default:
        return QStringLiteral("前記%1が%2と、前記%3は、%4。").arg(part, random.pick(actions()), other, random.pick(actions()));
    }
}

QString paragraph(SampleRandom &random, const QString &subject)
{
    QString text;
    const int sentences = random.between(2, 5);
    for (int i = 0; i < sentences; ++i)
        text += sentence(random, subject);
    return text;
}

// The items of a document are written as the filing software writes them: the marker padded
// with ideographic spaces.
QString item(const QString &marker, const QString &value)
{
    // Values start in the thirteenth position: the six characters of 【整理番号】 get six spaces, the
    // eight of 【国際特許分類】 get four. A marker of twelve or more characters still gets one, so it
    // never touches its value.
    const int padding = qMax(1, 12 - int(marker.size()));
    return marker + QString(padding, u'　') + value;
}

bool writeDocument(const QString &path, const QString &text, QString *error)
{
    bool lossless = false;
    // Encoding comes before the file is opened, so a character without a CP932 form ends the run
    // with an error instead of leaving an altered document on disk.
    const QByteArray bytes = JapaneseText::encodeCp932(text, &lossless);
    if (!lossless)
        return fail(error, QStringLiteral("no CP932 form for the document %1").arg(path));
    QFile file(path);
    // A short write counts as a failure too, hence the comparison with the full length.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

QString documentPath(const QString &documents, int id)
{
    // Id 12345 gives 012/12345.htm and id 7 gives 000/00007.htm, which keeps a folder to at most a
    // thousand documents. Writing and linking both take the path from here, so the stored links
    // match the files.
    return QDir(documents).filePath(QStringLiteral("%1/%2.htm").arg(id / 1000, 3, 10, QChar(u'0')).arg(id, 5, 10, QChar(u'0')));
}

// One row of the query in readApplications, which fills it by position: the members must stay in
// the order of the selected columns.
struct Application
{
    int id;
    QString docket;
    QString law;
    QString title;
    QString applicants;
    QString inventors;
};

bool readApplications(const QString &path, QList<Application> *applications, QString *error)
{
    const QString connectionName = QStringLiteral("corpus-") + QUuid::createUuid().toString();
    // Declared outside the block because the database and query objects must be destroyed before
    // removeDatabase; Qt warns that a connection is still in use otherwise. linkAll is laid out
    // the same way.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        ok = db.open() && query.exec(QStringLiteral("SELECT 出願ID, 整理番号, 四法, 発明の名称, 特許出願人, 発明者 FROM 出願管理 ORDER BY 出願ID"));
        while (ok && query.next()) {
            applications->append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                                  query.value(3).toString(), query.value(4).toString(), query.value(5).toString()});
        }
        // Either the opening or the query may have failed, so both texts are joined; an empty one
        // adds nothing.
        if (!ok)
            fail(error, db.lastError().text() + query.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

// Stores every document's path in one transaction, which spares SQLite a commit for each row and
// makes the links all or nothing: after a failed update the loop stops, commit is skipped, and
// closing the connection discards the earlier updates.
bool linkAll(const QString &path, const QList<Application> &applications, const QString &documents, QString *error)
{
    const QString connectionName = QStringLiteral("corpus-link-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        ok = db.open() && db.transaction();
        QSqlQuery query(db);
        ok = ok && query.prepare(QStringLiteral("UPDATE 出願管理 SET リンク先 = ? WHERE 出願ID = ?"));
        for (const Application &application : applications) {
            if (!ok)
                break;
            // The values are bound in the order of the two question marks. Each exec starts the
            // positions over, so the statement is prepared only once.
            query.addBindValue(documentPath(documents, application.id));
            query.addBindValue(application.id);
            ok = query.exec();
        }
        ok = ok && db.commit();
        if (!ok)
            fail(error, db.lastError().text() + query.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

} // namespace

// The path is made absolute because it ends up in the database as part of each link, which must
// not depend on the working directory of the program reading it.
QString SpecificationCorpus::documentFolder(const QString &database)
{
    return QFileInfo(database).absoluteDir().filePath(QStringLiteral("documents"));
}

QString SpecificationCorpus::rareWord()
{
    // None of the word lists above contains this word, so they cannot add to its hits.
    return QStringLiteral("超格子量子井戸");
}

QString SpecificationCorpus::commonWord()
{
    // Two of the six sentence shapes begin with this word, which is why a document with many
    // paragraphs is almost sure to hold it. Rewording those shapes would change what the benchmark
    // measures.
    return QStringLiteral("前記");
}

QString SpecificationCorpus::document(int applicationId, const QString &docket, const QString &lawText, const QString &title,
                                      const QString &applicants, const QString &inventors)
{
    // Unsigned multiplication wraps modulo 2^32, and an odd factor maps different ids to different
    // seeds. Id 1 gives 2654435761, id 2 gives 1013904226, so neighbouring documents start far
    // apart.
    SampleRandom random(std::uint32_t(applicationId) * 2654435761u);
    // Only these two prefixes are told apart. Any other law, an empty text included, gets the
    // patent form with its classification and five headings.
    const bool design = lawText.startsWith(QStringLiteral("意匠"));
    const bool trademark = lawText.startsWith(QStringLiteral("商標"));
    const QString subject = title.isEmpty() ? QStringLiteral("装置") : title;
    QStringList lines;
    lines << item(QStringLiteral("【書類名】"), lawText.isEmpty() ? QStringLiteral("特許願") : lawText)
          << item(QStringLiteral("【整理番号】"), docket)
          << item(QStringLiteral("【提出日】"), QStringLiteral("令和　%1年　%2月　%3日").arg(random.between(1, 7)).arg(random.between(1, 12)).arg(random.between(1, 28)))
          << item(QStringLiteral("【あて先】"), QStringLiteral("特許庁長官殿"));
    if (!design && !trademark)
        lines << item(QStringLiteral("【国際特許分類】"), SampleVocabulary::patentClass(random));
    // Names are separated by 、 and each gets its own block. An empty field gives no block at all,
    // and the same holds for the applicants below.
    for (const QString &inventor : inventors.split(u'、', Qt::SkipEmptyParts)) {
        lines << QStringLiteral("【発明者】")
              << QStringLiteral("　　") + item(QStringLiteral("【住所又は居所】"), QStringLiteral("東京都千代田区霞が関３丁目%1番%2号").arg(fullWidth(random.between(1, 9)), fullWidth(random.between(1, 30))))
              << QStringLiteral("　　") + item(QStringLiteral("【氏名】"), inventor);
    }
    for (const QString &applicant : applicants.split(u'、', Qt::SkipEmptyParts)) {
        lines << QStringLiteral("【特許出願人】")
              << QStringLiteral("　　") + item(QStringLiteral("【識別番号】"), QString::number(random.between(100000000, 999999999)))
              << QStringLiteral("　　") + item(QStringLiteral("【氏名又は名称】"), applicant);
    }
    lines << QStringLiteral("【代理人】") << QStringLiteral("　　") + item(QStringLiteral("【識別番号】"), QStringLiteral("100012345"))
          << QStringLiteral("　　【弁理士】") << QStringLiteral("　　") + item(QStringLiteral("【氏名又は名称】"), SampleVocabulary::personName(random))
          << QStringLiteral("【手数料の表示】")
          << QStringLiteral("　　") + item(QStringLiteral("【予納台帳番号】"), QString::number(random.between(100000, 999999)))
          << QStringLiteral("　　") + item(QStringLiteral("【納付金額】"), QStringLiteral("14,000円"))
          << QStringLiteral("【提出物件の目録】")
          << QStringLiteral("　　") + item(QStringLiteral("【物件名】"), QStringLiteral("明細書 1"))
          << QStringLiteral("　　") + item(QStringLiteral("【物件名】"), QStringLiteral("図面 1"));

    lines << item(QStringLiteral("【書類名】"), design ? QStringLiteral("意匠の説明") : trademark ? QStringLiteral("指定商品の説明") : QStringLiteral("明細書"))
          << item(design ? QStringLiteral("【意匠に係る物品】") : QStringLiteral("【発明の名称】"), subject);
    const QStringList headings = design || trademark
                                     ? QStringList{QStringLiteral("【説明】")}
                                     : QStringList{QStringLiteral("【技術分野】"), QStringLiteral("【背景技術】"),
                                                   QStringLiteral("【発明が解決しようとする課題】"),
                                                   QStringLiteral("【課題を解決するための手段】"),
                                                   QStringLiteral("【発明を実施するための形態】")};
    // The size is estimated at two bytes per character, which is what kanji and kana take in
    // CP932. ASCII is counted double and the tags of these lines are left out, so the final size
    // is only near the target.
    int bytes = 0;
    for (const QString &line : lines)
        bytes += int(line.size()) * 2;
    // Paragraph numbers run on through all headings and start at 1, so a rareAt of -1 never
    // matches.
    int number = 0;
    // A few documents, and only they, speak of this, somewhere in their running text.
    const int rareAt = random.below(2000) == 0 ? random.between(3, 60) : -1;
    const int budget = kDocumentBytes - 3000; // the claims, the abstract and the drawings follow
    // The budget is 30720 - 3000 = 27720. With five headings each of the first four may add 27720
    // / 10 = 2772 bytes before the next begins, and the last fills up to 27720. A design or
    // trademark has one heading, which takes it all.
    for (int h = 0; h < headings.size(); ++h) {
        lines << headings.at(h);
        // The last heading takes the rest of the budget.
        const int until = h + 1 == headings.size() ? budget : bytes + budget / (2 * int(headings.size()));
        // The size is tested before each paragraph, so the last one may run over. The next
        // heading's limit starts from the real count, so an overrun does not shorten it.
        while (bytes < until) {
            lines << QStringLiteral("【%1】").arg(fullWidth(++number), 4, QChar(u'０'));
            QString text = QStringLiteral("　") + paragraph(random, subject);
            if (number == rareAt)
                text += QStringLiteral("さらに、前記%1には%2構造を採用してもよい。").arg(random.pick(parts()), SpecificationCorpus::rareWord());
            lines << text;
            bytes += int(text.size()) * 2 + 20;
        }
    }
    lines << item(QStringLiteral("【書類名】"), QStringLiteral("特許請求の範囲"));
    const int claims = random.between(2, 6);
    for (int c = 1; c <= claims; ++c)
        lines << QStringLiteral("【請求項%1】").arg(fullWidth(c)) << QStringLiteral("　") + sentence(random, subject);
    lines << item(QStringLiteral("【書類名】"), QStringLiteral("要約書")) << QStringLiteral("【要約】")
          << QStringLiteral("【課題】") + sentence(random, subject) << QStringLiteral("【解決手段】") + sentence(random, subject);
    lines << item(QStringLiteral("【書類名】"), QStringLiteral("図面"));
    // Application 12 refers to 00012_1.jpg to 00012_3.jpg. Only the tags are made; no image files
    // are written.
    for (int f = 1; f <= 3; ++f) {
        lines << QStringLiteral("【図%1】").arg(fullWidth(f))
              << QStringLiteral("<IMG SRC=\"%1_%2.jpg\" WIDTH=\"600\" HEIGHT=\"400\" ALT=\"図%2\">").arg(applicationId, 5, 10, QChar(u'0')).arg(f);
    }
    QString text = QStringLiteral("<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"></HEAD>\r\n<BODY>\r\n");
    for (const QString &line : lines)
        text += line + QStringLiteral("<BR>\r\n");
    return text + QStringLiteral("</BODY></HTML>\r\n");
}

QString SpecificationCorpus::cached(int count, QString *error)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("harvelon-bench/corpus-%1").arg(count));
    const QString database = QDir(folder).filePath(QStringLiteral("linked.db"));
    const QString marker = QDir(folder).filePath(QStringLiteral("complete"));
    {
        // The marker must hold exactly the current version text. The block closes the file before
        // the folder is removed, since Windows does not delete an open file.
        QFile done(marker);
        if (done.open(QIODevice::ReadOnly) && done.readAll() == kCorpusVersion)
            return database;
    }
    // Without a valid marker the whole folder goes, so files of an older version or of an
    // interrupted run never mix with new ones.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder)) {
        fail(error, QStringLiteral("cannot make %1").arg(folder));
        return QString();
    }
    // The links are written into a copy, which leaves the cached sample database as it was for its
    // other users.
    const QString sample = SampleDatabase::cached(count, SampleCaseMaker::Profile::Today, error);
    if (sample.isEmpty() || !QFile::copy(sample, database)) {
        fail(error, QStringLiteral("cannot copy the sample database to %1").arg(database));
        return QString();
    }
    QList<Application> applications;
    if (!readApplications(database, &applications, error))
        return QString();
    const QString documents = documentFolder(database);
    for (const Application &a : applications) {
        const QString path = documentPath(documents, a.id);
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            fail(error, QStringLiteral("cannot make the folder of %1").arg(path));
            return QString();
        }
        if (!writeDocument(path, document(a.id, a.docket, a.law, a.title, a.applicants, a.inventors), error))
            return QString();
    }
    if (!linkAll(database, applications, documents, error))
        return QString();
    // This must stay the last step: the marker vouches for the documents and the links, and any
    // earlier return leaves the corpus to be made again.
    QFile done(marker);
    if (!done.open(QIODevice::WriteOnly) || done.write(kCorpusVersion) < 0) {
        fail(error, QStringLiteral("cannot write %1").arg(marker));
        return QString();
    }
    return database;
}
