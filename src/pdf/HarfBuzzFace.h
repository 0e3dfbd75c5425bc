#pragma once

#include <QByteArrayList>

struct hb_face_t;
class QRawFont;

// A face of a raw font as HarfBuzz reads it, made of those of the face's tables that are asked
// for: Qt gives a face's tables one by one, not the file it came from (a face of a collection,
// a face that fontconfig chose as a fallback).
class HarfBuzzFace
{
public:
    // tags: the tables' four-letter names; a table the face lacks is left out.
    HarfBuzzFace(const QRawFont &font, const QByteArrayList &tags);
    ~HarfBuzzFace();
    HarfBuzzFace(const HarfBuzzFace &) = delete;
    HarfBuzzFace &operator=(const HarfBuzzFace &) = delete;

    hb_face_t *face() const { return m_face; }

private:
    hb_face_t *m_face = nullptr;
};
