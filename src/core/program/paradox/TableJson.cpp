/*
 * Turns an in-memory Table into JSON text and back. Going out, tableToJson lists the columns in
 * one array and passes the cells one at a time to toJson, which picks the JSON form from the field
 * type. Coming back, tableFromJson builds the column list first, because fromJson converts the
 * records against it. The two directions are not symmetric: a memo, timestamp or BCD value can go
 * out, but is refused on the way in unless it is null. Reading stops at the first error.
 */
#include "core/program/paradox/TableJson.h"
#include "core/Result.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace velcrest::paradox {

namespace {

QJsonValue toJson(FieldType type, const QVariant& v)
{
    // Text types are handled before the null test, so a blank text field comes out as an empty
    // string and not as null.
    if (type == FieldType::Alpha || type == FieldType::Memo || type == FieldType::FmtMemo)
        return v.toString();
    if (v.isNull())
        return QJsonValue::Null;
    switch (type) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return v.toLongLong();
    case FieldType::Number:
    case FieldType::Currency:
        return v.toDouble();
    case FieldType::Logical:
        return v.toBool();
    case FieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case FieldType::Time:
        return v.toTime().toString(Qt::ISODateWithMs);
    case FieldType::Timestamp:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    default: {
        // A variant that is not null can still hold zero bytes. Both cases become null, so an
        // empty blob that goes out and back returns as a blank field, not as an empty array.
        const QByteArray b = v.toByteArray();
        return b.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromLatin1(b.toBase64()));
    }
    }
}

using FieldValue = velcrest::Result<Status, QVariant>;

// Converts one cell. A value of the wrong kind breaks out of the switch to the shared BadValue at
// the end; the caller puts the record number in front of the message.
FieldValue fromJson(const Field& f, const QJsonValue& j)
{
    // A missing key arrives here as undefined and counts as blank, like null. Since this precedes
    // the switch, a column of a type that cannot be written is still accepted while its cells are
    // blank.
    if (j.isNull() || j.isUndefined())
        return FieldValue::success();
    QVariant out;
    switch (f.type) {
    case FieldType::Alpha:
        if (!j.isString())
            break;
        out = j.toString();
        return FieldValue::success(out);
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc: {
        // The floor comparison lets whole numbers through: 3.0 is stored as 3, while 2.5 differs
        // from its floor 2 and is refused.
        const double d = j.toDouble(std::nan(""));
        if (!j.isDouble() || d != std::floor(d))
            break;
        out = qint64(d);
        return FieldValue::success(out);
    }
    case FieldType::Number:
    case FieldType::Currency:
        if (!j.isDouble())
            break;
        out = j.toDouble();
        return FieldValue::success(out);
    case FieldType::Logical:
        if (!j.isBool())
            break;
        out = j.toBool();
        return FieldValue::success(out);
    case FieldType::Date:
        // toString gives an empty string for a JSON number or boolean, which parses to an invalid
        // date, so no separate isString test is needed.
        out = QDate::fromString(j.toString(), Qt::ISODate);
        if (!out.toDate().isValid())
            break;
        return FieldValue::success(out);
    case FieldType::Time:
        out = QTime::fromString(j.toString(), Qt::ISODateWithMs);
        if (!out.toTime().isValid())
            break;
        return FieldValue::success(out);
    case FieldType::Graphic:
    case FieldType::Blob: {
        if (!j.isString())
            break;
        // The strict option makes a stray character an error; the default decoding would skip it
        // and yield different bytes.
        auto decoded = QByteArray::fromBase64Encoding(j.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            break;
        out = *decoded;
        return FieldValue::success(out);
    }
    default:
        return FieldValue::failure(Status::BadValue,
                                   QStringLiteral("field %1: type %2 cannot be written").arg(f.name, typeName(f.type)));
    }
    return FieldValue::failure(
        Status::BadValue, QStringLiteral("field %1: value does not suit a %2 field").arg(f.name, typeName(f.type)));
}

} // namespace

QByteArray tableToJson(const Table& table)
{
    QJsonArray fields;
    for (const Field& f : table.fields)
        fields.append(QJsonObject{{QStringLiteral("name"), f.name},
                                  {QStringLiteral("type"), typeName(f.type)},
                                  {QStringLiteral("size"), f.size}});
    // Column order lives in the fields array alone, since a QJsonObject sorts its keys. A record
    // shorter than the field list is filled up with blanks.
    QJsonArray records;
    for (const auto& rec : table.records) {
        QJsonObject o;
        for (int i = 0; i < table.fields.size(); ++i)
            o.insert(table.fields[i].name, toJson(table.fields[i].type, i < rec.size() ? rec[i] : QVariant()));
        records.append(o);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("fields"), fields}, {QStringLiteral("records"), records}})
        .toJson(QJsonDocument::Indented);
}

Result tableFromJson(const QByteArray& json, Table& out)
{
    // The table is reset first and then filled as parsing goes on, so after a failure it may hold
    // some of the fields and records. Use it only when the result is ok.
    out = Table{};
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        return Result::failure(Status::BadValue,
                               QStringLiteral("not JSON: %1 at offset %2").arg(parse.errorString()).arg(parse.offset));
    }
    const QJsonObject root = doc.object();
    if (!doc.isObject() || !root.value(QStringLiteral("fields")).isArray() ||
        !root.value(QStringLiteral("records")).isArray()) {
        return Result::failure(Status::BadValue,
                               QStringLiteral("expected an object with \"fields\" and \"records\" arrays"));
    }
    for (const QJsonValue& fv : root.value(QStringLiteral("fields")).toArray()) {
        const QJsonObject fo = fv.toObject();
        Field f;
        f.name = fo.value(QStringLiteral("name")).toString();
        // An array entry that is not an object becomes an empty object and fails here for want of
        // a name. Accepted fields are already in the list, so its size plus 1 is the position of
        // this one, counted from 1.
        if (f.name.isEmpty() || !typeFromName(fo.value(QStringLiteral("type")).toString(), f.type)) {
            return Result::failure(
                Status::BadValue, QStringLiteral("field %1: needs a name and a known type").arg(out.fields.size() + 1));
        }
        // The size in the JSON counts only for types without a fixed size; for the others it is
        // ignored.
        f.size = fixedSize(f.type) ? fixedSize(f.type) : fo.value(QStringLiteral("size")).toInt(0);
        if (out.findField(f.name)) {
            return Result::failure(Status::BadValue, QStringLiteral("field %1 appears twice").arg(f.name));
        }
        out.fields.push_back(f);
    }
    int n = 0;
    for (const QJsonValue& rv : root.value(QStringLiteral("records")).toArray()) {
        ++n;
        if (!rv.isObject()) {
            return Result::failure(Status::BadValue, QStringLiteral("record %1 is not an object").arg(n));
        }
        const QJsonObject ro = rv.toObject();
        // Keys must match a field name exactly, case included. Without this check a misspelt
        // column would be dropped and its field read as blank.
        for (auto it = ro.begin(); it != ro.end(); ++it)
            if (std::none_of(out.fields.cbegin(), out.fields.cend(),
                             [&](const Field& f) { return f.name == it.key(); })) {
                return Result::failure(Status::BadValue, QStringLiteral("record %1: no field %2").arg(n).arg(it.key()));
            }
        // One slot per field, in field order, whatever the order or number of keys in the JSON
        // record.
        QList<QVariant> rec(out.fields.size());
        for (int i = 0; i < out.fields.size(); ++i) {
            const FieldValue value = fromJson(out.fields[i], ro.value(out.fields[i].name));
            if (!value.ok())
                return Result::failure(value.error(), QStringLiteral("record %1: %2").arg(n).arg(value.message()));
            rec[i] = value.value();
        }
        out.records.push_back(std::move(rec));
    }
    return Result::success();
}

} // namespace velcrest::paradox
