/*
 * Translates colour elements between XML and Color, escapes text for XML written by hand, and
 * wraps pugixml's parsing and printing of nodes. A colour read by readColor can be handed to
 * writeColor, which puts out one kind attribute plus the tint. The QString overload of
 * appendEscaped converts to UTF-8 and leaves the escaping to the byte version.
 */
#include "XlsxXml.h"

#include "XlsReportError.h"

#include <sstream>

namespace xlsx::xml {

Color readColor(const pugi::xml_node& n)
{
    Color c;
    if (!n)
        return c;
    // The first attribute present decides the kind, in the order rgb, theme, indexed, auto; later
    // ones are then ignored.
    if (pugi::xml_attribute a = n.attribute("rgb")) {
        c.kind = Color::Kind::Rgb;
        c.argb = quint32(std::strtoul(a.value(), nullptr, 16));
        // Up to six digits carry no alpha, so the colour is made opaque: "FF8000" parses as
        // 0x00FF8000 and becomes 0xFFFF8000. Eight digits keep their own alpha.
        if (std::strlen(a.value()) <= 6)
            c.argb |= 0xFF000000u;
    } else if (pugi::xml_attribute t = n.attribute("theme")) {
        c.kind = Color::Kind::Theme;
        c.index = t.as_int();
    } else if (pugi::xml_attribute i = n.attribute("indexed")) {
        c.kind = Color::Kind::Indexed;
        c.index = i.as_int();
    } else if (flag(n.attribute("auto"))) {
        c.kind = Color::Kind::Auto;
    }
    c.tint = n.attribute("tint").as_double();
    return c;
}

void writeColor(pugi::xml_node n, const Color& c)
{
    switch (c.kind) {
    // Returns before the tint is written, so the element stays without attributes.
    case Color::Kind::None:
        return;
    case Color::Kind::Rgb: {
        char buf[16];
        // Eight digits, alpha included, so that readColor takes the alpha from the text and does
        // not force it.
        std::snprintf(buf, sizeof buf, "%08X", unsigned(c.argb));
        n.append_attribute("rgb") = buf;
        break;
    }
    case Color::Kind::Theme:
        n.append_attribute("theme") = c.index;
        break;
    case Color::Kind::Indexed:
        n.append_attribute("indexed") = c.index;
        break;
    case Color::Kind::Auto:
        n.append_attribute("auto") = 1;
        break;
    }
    if (c.tint != 0)
        n.append_attribute("tint") = c.tint;
}

void appendEscaped(std::string& out, const char* s, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const char ch = s[i];
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // A raw carriage return would be turned into a line feed by the XML parser that reads it
        // back; the character reference survives.
        case '\r': out += "&#13;"; break;
        default:
            // Control characters other than tab and line feed are not allowed in XML 1.0.
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n')
                break;
            out += ch;
        }
    }
}

void appendEscaped(std::string& out, const QString& s)
{
    // Bytes of multi-byte characters are 0x80 and above, so the byte version, which compares them
    // as unsigned, copies them unchanged.
    const QByteArray u = s.toUtf8();
    appendEscaped(out, u.constData(), size_t(u.size()));
}

std::string nodeXml(const pugi::xml_node& n)
{
    std::ostringstream os;
    // Raw format adds no indentation or line breaks, which could otherwise end up as content.
    n.print(os, "", pugi::format_raw);
    return os.str();
}

void parse(pugi::xml_document& doc, const std::string& data, const QString& part)
{
    // parse_ws_pcdata_single keeps white space that is an element's only content, such as a cell
    // text of one blank, and drops the white space between elements.
    const pugi::xml_parse_result r =
        doc.load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r)
        throw XlsReportError(QStringLiteral("%1 が壊れています（XML: %2, 位置 %3）")
                                 .arg(part, QString::fromUtf8(r.description()))
                                 .arg(qlonglong(r.offset)));
}

}  // namespace xlsx::xml
