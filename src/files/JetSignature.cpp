#include "files/JetSignature.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <array>
#include <cstring>
#include <numeric>

namespace {

// The keystream that scrambles page 0 from byte 0x18 on: RC4 with Jet's fixed key.
std::array<unsigned char, 128> headerKeystream()
{
    const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    std::array<unsigned char, 256> state;
    std::iota(state.begin(), state.end(), 0);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + key[i % 4]) & 0xFF;
        std::swap(state[i], state[j]);
    }
    std::array<unsigned char, 128> stream;
    for (int n = 0, i = 0, j = 0; n < 128; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        std::swap(state[i], state[j]);
        stream[n] = state[(state[i] + state[j]) & 0xFF];
    }
    return stream;
}

} // namespace

bool JetSignature::isAccessFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A page-0 header: its type 0x00 0x01 0x00 0x00, then the engine's name.
    const QByteArray start = file.read(20);
    static const QByteArray page0("\x00\x01\x00\x00", 4);
    return start.startsWith(page0)
           && (start.mid(4).startsWith("Standard Jet DB") || start.mid(4).startsWith("Standard ACE DB"));
}

bool JetSignature::hasPassword(const QString &path)
{
    if (!isAccessFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray header = file.read(0x18 + 128);
    if (header.size() < 0x18 + 128)
        return false;
    const std::array<unsigned char, 128> stream = headerKeystream();
    for (int i = 0; i < 128; ++i)
        header[0x18 + i] = char(header[0x18 + i] ^ stream[i]);
    const bool jet3 = qFromLittleEndian<quint32>(header.constData() + 0x14) == 0;
    // Jet 3: 20 bytes as they stand; Jet 4: 40 bytes, each XORed with the whole days of the
    // creation date (a double at 0x72) as four little-endian bytes.
    const int length = jet3 ? 20 : 40;
    unsigned char mask[4] = {0, 0, 0, 0};
    if (!jet3) {
        double created = 0;
        std::memcpy(&created, header.constData() + 0x72, sizeof created);
        qToLittleEndian<qint32>(qint32(created), mask);
    }
    for (int i = 0; i < length; ++i) {
        if ((static_cast<unsigned char>(header[0x42 + i]) ^ mask[i % 4]) != 0)
            return true;
    }
    return false;
}
