// Writes the table of built-in forms (src/platform/builtin_forms.h) as a C++ source: the
// decoded pixels of the start-up logos it is given and the two bitmap fonts composed from
// this machine's console fonts, each under the key of the bytes it came from. Decoding is
// the program's own, so a form is exactly what the program would decode.
//
//   make_builtin_forms OUTPUT.cpp LOGO...

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/builtin_forms.h"
#include "platform/fonts.h"
#include "readers/byte_reader.h"
#include "readers/gif_lzw.h"

namespace {

struct Form {
    std::string kind;
    uint64_t key;
    std::vector<uint8_t> bytes;
};

void SkipSubBlocks(ByteReader& reader)
{
    for (;;) {
        int count = ReadByte(reader);
        if (count <= 0 || SkipBytes(reader, static_cast<size_t>(count)) < static_cast<size_t>(count)) return;
    }
}

// The first image of a GIF file decoded whole, under the key of its data; false (and the
// file left out) when it is not a GIF file whose first image decodes cleanly.
bool GifImageForm(const std::string& path, Form& form)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ByteReader reader;
    ByteReaderOpenMemory(reader, file.data(), file.size());
    uint8_t header[13];
    if (!ReadExact(reader, header, sizeof header) || std::string(header, header + 4) != "GIF8") return false;
    if (header[10] & 0x80) SkipBytes(reader, 3u * (2u << (header[10] & 7)));
    for (;;) {
        int introducer = ReadByte(reader);
        if (introducer == 0x2C) break;
        if (introducer != 0x21 || ReadByte(reader) < 0) return false;
        SkipSubBlocks(reader);
    }
    uint8_t descriptor[9];
    if (!ReadExact(reader, descriptor, sizeof descriptor)) return false;
    const int width = GetLe16(descriptor + 4), height = GetLe16(descriptor + 6);
    if (descriptor[8] & 0x80) SkipBytes(reader, 3u * (2u << (descriptor[8] & 7)));
    const int codeSize = ReadByte(reader);
    const uint64_t start = TellOffset(reader);
    uint64_t key = 0;
    if (width == 0 || height == 0 || !KeyOfImageData(reader, width, height, codeSize, key) || !SeekTo(reader, start))
        return false;
    static LzwDecoder decoder;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (LzwStart(decoder, reader, codeSize) != kGifOk) return false;
    for (int row = 0; row < height; ++row)
        if (LzwReadLine(decoder, pixels.data() + static_cast<size_t>(row) * width, static_cast<size_t>(width)) != kGifOk)
            return false;
    if (LzwFinish(decoder) != kGifOk) return false;
    form = Form{kGifImageForm, key, std::move(pixels)};
    return true;
}

std::string Literal(const std::vector<uint8_t>& bytes)
{
    std::string text = "    \"";
    size_t column = 0;
    for (uint8_t byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' && byte != '?') {
            text += static_cast<char>(byte);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            text += escape;
        }
        if (++column == 100) {
            text += "\"\n    \"";
            column = 0;
        }
    }
    return text + "\"";
}

std::string Source(const std::vector<Form>& forms)
{
    std::ostringstream out;
    out << "// Made by tools/make_builtin_forms at build time: do not edit.\n"
           "#include \"platform/builtin_forms.h\"\n\n#include <cstring>\n\nnamespace {\n\n";
    for (size_t i = 0; i < forms.size(); ++i)
        out << "alignas(8) const char kForm" << i << "[] =\n" << Literal(forms[i].bytes) << ";\n\n";
    out << "const BuiltinForm kForms[] = {\n";
    for (size_t i = 0; i < forms.size(); ++i)
        out << "    {\"" << forms[i].kind << "\", 0x" << std::hex << forms[i].key << std::dec
            << "ull, reinterpret_cast<const uint8_t*>(kForm" << i << "), " << forms[i].bytes.size() << "},\n";
    if (forms.empty()) out << "    {\"\", 0, nullptr, 0},\n";
    out << "};\n\n}  // namespace\n\n"
           "const BuiltinForm* FindBuiltinForm(const char* kind, uint64_t key)\n{\n"
           "    for (const BuiltinForm& form : kForms)\n"
           "        if (form.bytes && form.key == key && std::strcmp(form.kind, kind) == 0) return &form;\n"
           "    return nullptr;\n}\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_builtin_forms OUTPUT.cpp LOGO...\n");
        return 2;
    }
    std::vector<Form> forms;
    for (int i = 2; i < argc; ++i) {
        Form form;
        if (GifImageForm(argv[i], form)) forms.push_back(std::move(form));
        else std::fprintf(stderr, "make_builtin_forms: %s: no clean GIF image, left out\n", argv[i]);
    }
    BitmapFont font;
    if (uint64_t key = TextFontKey(); key && ComposeTextFont8x16(font))
        forms.push_back(Form{kTextFontForm, key, FontFormBytes(font)});
    if (uint64_t key = GraphicsFontKey(); key && ComposeGraphicsFont8x8(font))
        forms.push_back(Form{kGraphicsFontForm, key, FontFormBytes(font)});

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << Source(forms);
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_builtin_forms: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
