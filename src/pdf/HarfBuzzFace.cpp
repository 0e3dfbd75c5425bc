#include "pdf/HarfBuzzFace.h"

#include <QRawFont>

#include <hb.h>

HarfBuzzFace::HarfBuzzFace(const QRawFont &font, const QByteArrayList &tags)
{
    hb_face_t *builder = hb_face_builder_create();
    for (const QByteArray &tag : tags) {
        auto *table = new QByteArray(font.fontTable(tag.constData()));
        if (table->isEmpty()) {
            delete table;
            continue;
        }
        // The blob reads the table's bytes where Qt put them, and lets them go with itself.
        hb_blob_t *blob = hb_blob_create(table->constData(), unsigned(table->size()), HB_MEMORY_MODE_READONLY, table,
                                         [](void *bytes) { delete static_cast<QByteArray *>(bytes); });
        hb_face_builder_add_table(builder, hb_tag_from_string(tag.constData(), 4), blob);
        hb_blob_destroy(blob);
    }
    // A face read from whole bytes has a table directory, which the subsetter walks.
    hb_blob_t *whole = hb_face_reference_blob(builder);
    hb_face_destroy(builder);
    m_face = hb_face_create(whole, 0);
    hb_blob_destroy(whole);
}

HarfBuzzFace::~HarfBuzzFace()
{
    hb_face_destroy(m_face);
}
