#include "dataviews/XMLDocumentDumper.h"

#include "paintdata/DataType.h"
#include "paintdata/Object.h"
#include "paintdata/model/Struct.h"

#include <QFile>
#include <QTextStream>

#include <cstring>
#include <span>

namespace Zdk {

struct XMLDocumentDumper::Output {
    QFile file;
    QTextStream stream;
    int level = 0;

    // One line at the current indentation, its parts written one after the
    // other with the stream's default formatting.
    template<class... Parts>
    void line(const Parts&... parts)
    {
        stream << QString(2 * level, QLatin1Char(' '));
        (stream << ... << parts);
        stream << '\n';
    }

    // Vector components are separated by a blank so that 3, 4 does not read as 34.
    template<class T>
    void components(std::span<const T> values, const char* open = "", const char* close = "")
    {
        stream << QString(2 * level, QLatin1Char(' ')) << open;
        for (std::size_t i = 0; i < values.size(); ++i)
            stream << (i == 0 ? "" : " ") << values[i];
        stream << close << '\n';
    }

    // Rows of a matrix framed as "/ ... \", "| ... |" and "\ ... /".
    void matrix(std::span<const float> values, std::size_t size)
    {
        for (std::size_t row = 0; row < size; ++row) {
            const bool first = row == 0;
            const bool last = row + 1 == size;
            components(values.subspan(row * size, size), first ? "/ " : last ? "\\ " : "| ",
                       first ? " \\" : last ? " /" : " |");
        }
    }
};

XMLDocumentDumper::XMLDocumentDumper(const QString& basePath)
    : output_(std::make_unique<Output>())
{
    output_->file.setFileName(basePath + QStringLiteral(".dump.xml"));
    if (output_->file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        output_->stream.setDevice(&output_->file);
    output_->line("<?xml version=\"1.0\"?>");
}

XMLDocumentDumper::~XMLDocumentDumper()
{
    output_->stream.flush();
    output_->file.close();
}

bool XMLDocumentDumper::beginMember(const DataMemberType& member)
{
    output_->line("<", QString::fromStdString(member.typeName), " name=\"", QString::fromStdString(member.name),
                  "\">");
    ++output_->level;
    return true;
}

void XMLDocumentDumper::endMember(const DataMemberType& member)
{
    --output_->level;
    output_->line("</", QString::fromStdString(member.typeName), ">");
}

bool XMLDocumentDumper::beginObject(const Object& object)
{
    if (object.isValid())
        output_->line("<", QString::fromStdString(object.typeName()), ">");
    else
        output_->line("<Object />");
    ++output_->level;
    return true;
}

void XMLDocumentDumper::endObject(const Object& object)
{
    --output_->level;
    if (object.isValid())
        output_->line("</", QString::fromStdString(object.typeName()), ">");
}

bool XMLDocumentDumper::beginStruct(const Struct& value)
{
    output_->line("<", QString::fromStdString(value.typeName()), ">");
    ++output_->level;
    return true;
}

void XMLDocumentDumper::endStruct(const Struct& value)
{
    --output_->level;
    output_->line("</", QString::fromStdString(value.typeName()), ">");
}

void XMLDocumentDumper::visit(const PaintData::ByteArray& value)
{
    output_->line(QString::fromLatin1(value.c_str(), int(std::strlen(value.c_str()))));
}

void XMLDocumentDumper::visit(const PaintData::DataWeakRefBase& value) { output_->line(qulonglong(value.uid)); }
void XMLDocumentDumper::visit(const PaintData::Matrix4& value) { output_->matrix(value.m, 4); }
void XMLDocumentDumper::visit(const PaintData::Matrix3& value) { output_->matrix(value.m, 3); }
void XMLDocumentDumper::visit(std::uint64_t value) { output_->line(qulonglong(value)); }
void XMLDocumentDumper::visit(std::uint32_t value) { output_->line(uint(value)); }
void XMLDocumentDumper::visit(bool value) { output_->line(value ? "true" : "false"); }
void XMLDocumentDumper::visit(const PaintData::EnumBase64& value) { output_->line(qulonglong(value.value)); }
void XMLDocumentDumper::visit(const PaintData::EnumBase& value) { output_->line(uint(value.value)); }

void XMLDocumentDumper::visit(const PaintData::Int4& value)
{
    const std::int32_t values[] = {value.x, value.y, value.z, value.w};
    output_->components<std::int32_t>(values);
}

void XMLDocumentDumper::visit(const PaintData::Int3& value)
{
    const std::int32_t values[] = {value.x, value.y, value.z};
    output_->components<std::int32_t>(values);
}

void XMLDocumentDumper::visit(const PaintData::Int2& value)
{
    const std::int32_t values[] = {value.x, value.y};
    output_->components<std::int32_t>(values);
}

void XMLDocumentDumper::visit(std::int32_t value) { output_->line(value); }

void XMLDocumentDumper::visit(const PaintData::Float4& value)
{
    const float values[] = {value.x, value.y, value.z, value.w};
    output_->components<float>(values);
}

void XMLDocumentDumper::visit(const PaintData::Float3& value)
{
    const float values[] = {value.x, value.y, value.z};
    output_->components<float>(values);
}

void XMLDocumentDumper::visit(const PaintData::Float2& value)
{
    const float values[] = {value.x, value.y};
    output_->components<float>(values);
}

void XMLDocumentDumper::visit(float value) { output_->line(value); }

} // namespace Zdk
