#include "files/RegisterLocation.h"

#include "common/Failure.h"
#include "common/SafeFile.h"

RegisterLocation RegisterLocation::of(const QString &text)
{
    RegisterLocation location;
    location.m_server = DatabaseAddress::isServer(text);
    if (!location.m_server) {
        location.m_text = text;
        return location;
    }
    location.m_text = text.trimmed();
    location.m_address = DatabaseAddress::parse(location.m_text, &location.m_refusal);
    return location;
}

QString RegisterLocation::resolvedFile() const
{
    return m_server || m_text.isEmpty() ? QString() : SafeFile::resolved(m_text);
}

std::optional<DatabaseAddress> RegisterLocation::address(QString *error) const
{
    // A file's path is refused as an address is, with the reason that it is none.
    if (!m_server)
        return DatabaseAddress::parse(m_text, error);
    if (!m_address)
        fail(error, m_refusal);
    return m_address;
}

QString RegisterLocation::forPeople() const
{
    if (!m_server)
        return m_text;
    return m_address ? m_address->shown() : DatabaseAddress::withoutPasswords(m_text);
}
