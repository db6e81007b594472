/*
 * Keeps a report's cell styles as a numbered list and converts it from and to the styles part of a
 * workbook. Reading fills the list in file order and deriving only appends to it, so an index
 * handed out stays right until the next read or reset. Two styles count as equal when the XML
 * fragments and flags they produce are equal: the same fragment builders make the lookup key of a
 * style and the pools of fonts, fills and borders in the output. Writing rebuilds those pools, so
 * font or fill ids may differ from the template's while style positions do not.
 */
#include "XlsxStyles.h"

#include "XlsReportError.h"
#include "XlsxXml.h"

#include <map>

namespace xlsx {

namespace {

// The built-in formats whose codes are the same in every locale.
const std::map<int, const char*>& builtins()
{
    // The code of format 13 is split into several literals so that its question marks and slash
    // never form a trigraph, which some compilers would turn into a backslash.
    static const std::map<int, const char*> m{
        {0, "General"},      {1, "0"},          {2, "0.00"},           {3, "#,##0"},          {4, "#,##0.00"},
        {9, "0%"},           {10, "0.00%"},     {11, "0.00E+00"},      {12, "# ?/?"},         {13, "# ?" "?/?" "?"},
        {18, "h:mm AM/PM"},  {19, "h:mm:ss AM/PM"}, {20, "h:mm"},      {21, "h:mm:ss"},       {37, "#,##0 ;(#,##0)"},
        {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"}, {40, "#,##0.00;[Red](#,##0.00)"},
        {45, "mm:ss"},       {46, "[h]:mm:ss"}, {47, "mmss.0"},        {48, "##0.0E+0"},      {49, "@"}};
    return m;
}

// Gives the attributes with a leading space, so callers append them straight to a tag name: theme
// 4 with tint 0.5 becomes theme="4" tint="0.5". No colour gives an empty string, and callers then
// leave out the whole element.
std::string colorAttrs(const Color& c)
{
    char buf[64];
    switch (c.kind) {
    case Color::Kind::None:
        return {};
    case Color::Kind::Rgb:
        std::snprintf(buf, sizeof buf, " rgb=\"%08X\"", unsigned(c.argb));
        break;
    case Color::Kind::Theme:
        std::snprintf(buf, sizeof buf, " theme=\"%d\"", c.index);
        break;
    case Color::Kind::Indexed:
        std::snprintf(buf, sizeof buf, " indexed=\"%d\"", c.index);
        break;
    case Color::Kind::Auto:
        std::snprintf(buf, sizeof buf, " auto=\"1\"");
        break;
    }
    std::string s = buf;
    if (c.tint != 0) {
        // Seventeen digits bring a double back exactly, so a tint read from the template is not
        // altered by rounding.
        std::snprintf(buf, sizeof buf, " tint=\"%.17g\"", c.tint);
        s += buf;
    }
    return s;
}

// Fifteen digits hide binary rounding noise: 10.5 is written as 10.5 and 11 as 11, without
// trailing zeros.
std::string num(double d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

// Also part of the key that decides whether two styles are equal, so any new Font field that
// matters must be written here or styles differing only in it would be merged.
std::string fontXml(const Font& f)
{
    std::string s = "<font>";
    if (f.bold)
        s += "<b/>";
    if (f.italic)
        s += "<i/>";
    if (f.strike)
        s += "<strike/>";
    if (!f.underline.isEmpty()) {
        s += "<u";
        // A u element without val already means single, so only the other kinds name their value.
        if (f.underline != u"single") {
            s += " val=\"";
            xml::appendEscaped(s, f.underline);
            s += '"';
        }
        s += "/>";
    }
    s += "<sz val=\"" + num(f.size) + "\"/>";
    if (f.color.kind != Color::Kind::None)
        s += "<color" + colorAttrs(f.color) + "/>";
    s += "<name val=\"";
    xml::appendEscaped(s, f.name);
    s += "\"/>";
    if (f.family > 0)
        s += "<family val=\"" + std::to_string(f.family) + "\"/>";
    // Zero is a charset of its own and gets written; only a negative value means that there is
    // none. For the family above, zero counts as none.
    if (f.charset >= 0)
        s += "<charset val=\"" + std::to_string(f.charset) + "\"/>";
    if (!f.scheme.isEmpty()) {
        s += "<scheme val=\"";
        xml::appendEscaped(s, f.scheme);
        s += "\"/>";
    }
    return s + "</font>";
}

std::string fillXml(const Fill& f)
{
    std::string s = "<fill><patternFill patternType=\"";
    xml::appendEscaped(s, f.pattern);
    s += '"';
    // With neither colour the pattern element closes itself, as for the two standard fills at the
    // head of the list.
    if (f.fg.kind == Color::Kind::None && f.bg.kind == Color::Kind::None)
        return s + "/></fill>";
    s += '>';
    if (f.fg.kind != Color::Kind::None)
        s += "<fgColor" + colorAttrs(f.fg) + "/>";
    if (f.bg.kind != Color::Kind::None)
        s += "<bgColor" + colorAttrs(f.bg) + "/>";
    return s + "</patternFill></fill>";
}

// A side without a style is written as an empty element and its colour is dropped, so sides that
// differ only in the colour of an absent line are equal.
std::string sideXml(const char* name, const BorderSide& b)
{
    std::string s = std::string("<") + name;
    if (b.style.isEmpty())
        return s + "/>";
    s += " style=\"";
    xml::appendEscaped(s, b.style);
    s += "\">";
    if (b.color.kind != Color::Kind::None)
        s += "<color" + colorAttrs(b.color) + "/>";
    return s + "</" + name + ">";
}

std::string borderXml(const Border& b)
{
    std::string s = "<border";
    if (b.diagonalUp)
        s += " diagonalUp=\"1\"";
    if (b.diagonalDown)
        s += " diagonalDown=\"1\"";
    s += '>';
    s += sideXml("left", b.left) + sideXml("right", b.right) + sideXml("top", b.top) + sideXml("bottom", b.bottom) +
         sideXml("diagonal", b.diagonal);
    return s + "</border>";
}

// Unset values are left out, and an alignment with nothing set gives an empty string, from which
// the writer sees that the xf needs no alignment child.
std::string alignmentXml(const Alignment& a)
{
    std::string s;
    if (!a.horizontal.isEmpty()) {
        s += " horizontal=\"";
        xml::appendEscaped(s, a.horizontal);
        s += '"';
    }
    if (!a.vertical.isEmpty()) {
        s += " vertical=\"";
        xml::appendEscaped(s, a.vertical);
        s += '"';
    }
    if (a.rotation)
        s += " textRotation=\"" + std::to_string(a.rotation) + "\"";
    if (a.wrap)
        s += " wrapText=\"1\"";
    if (a.indent)
        s += " indent=\"" + std::to_string(a.indent) + "\"";
    if (a.shrink)
        s += " shrinkToFit=\"1\"";
    return s.empty() ? s : "<alignment" + s + "/>";
}

// Joins all that distinguishes one style from another. The number format is put in as both id and
// code, because a built-in format without a known code carries the text "General" and only its id
// tells it apart.
std::string formatKey(const CellStyle& s)
{
    std::string k = std::to_string(s.builtinFormat) + '|' + s.numFmt.toStdString() + '|';
    k += fontXml(s.font) + fillXml(s.fill) + borderXml(s.border) + alignmentXml(s.alignment);
    k += s.locked ? 'L' : 'l';
    k += s.hidden ? 'H' : 'h';
    return k;
}

Font readFont(const pugi::xml_node& n)
{
    Font f;
    // A font is bold only if it has a b element, whatever a new Font starts with.
    f.bold = false;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        const char* name = xml::localName(c.name());
        const pugi::xml_attribute val = c.attribute("val");
        // For b, i and strike the bare element means true; only an explicit val can switch it off.
        if (!std::strcmp(name, "b"))
            f.bold = xml::flag(val, true);
        else if (!std::strcmp(name, "i"))
            f.italic = xml::flag(val, true);
        else if (!std::strcmp(name, "strike"))
            f.strike = xml::flag(val, true);
        else if (!std::strcmp(name, "u"))
            f.underline = val ? xml::text(val) : QStringLiteral("single");
        else if (!std::strcmp(name, "sz"))
            f.size = val.as_double(11);
        else if (!std::strcmp(name, "color"))
            f.color = xml::readColor(c);
        else if (!std::strcmp(name, "name") || !std::strcmp(name, "rFont"))
            f.name = xml::text(val);
        else if (!std::strcmp(name, "family"))
            f.family = val.as_int();
        else if (!std::strcmp(name, "charset"))
            f.charset = val.as_int();
        else if (!std::strcmp(name, "scheme"))
            f.scheme = xml::text(val);
    }
    // An explicit "none" becomes the same empty value as a missing u element, so both give one key
    // and no u element on output.
    if (f.underline == u"none")
        f.underline.clear();
    return f;
}

Fill readFill(const pugi::xml_node& n)
{
    Fill f;
    if (const pugi::xml_node p = xml::child(n, "patternFill")) {
        // A patternFill without patternType counts as "none". A fill with no patternFill child,
        // such as a gradient, keeps the defaults of Fill.
        f.pattern = p.attribute("patternType") ? xml::text(p.attribute("patternType")) : QStringLiteral("none");
        f.fg = xml::readColor(xml::child(p, "fgColor"));
        f.bg = xml::readColor(xml::child(p, "bgColor"));
    }
    return f;
}

BorderSide readSide(const pugi::xml_node& n)
{
    BorderSide b;
    if (n) {
        b.style = xml::text(n.attribute("style"));
        b.color = xml::readColor(xml::child(n, "color"));
    }
    return b;
}

Border readBorder(const pugi::xml_node& n)
{
    Border b;
    b.left = readSide(xml::child(n, "left"));
    // Some files name the sides start and end instead of left and right. The second name is tried
    // only when the first gave no line style.
    if (b.left.style.isEmpty())
        b.left = readSide(xml::child(n, "start"));
    b.right = readSide(xml::child(n, "right"));
    if (b.right.style.isEmpty())
        b.right = readSide(xml::child(n, "end"));
    b.top = readSide(xml::child(n, "top"));
    b.bottom = readSide(xml::child(n, "bottom"));
    b.diagonal = readSide(xml::child(n, "diagonal"));
    b.diagonalUp = xml::flag(n.attribute("diagonalUp"));
    b.diagonalDown = xml::flag(n.attribute("diagonalDown"));
    return b;
}

}  // namespace

QString builtinFormatCode(int id)
{
    const auto it = builtins().find(id);
    return it == builtins().end() ? QString() : QString::fromLatin1(it->second);
}

// Searches by code, the reverse of the table's order; a code has to match to the letter, so
// "0.000" gives -1 and becomes a custom format when written.
int builtinFormatId(const QString& code)
{
    for (const auto& [id, c] : builtins())
        if (code == QLatin1StringView(c))
            return id;
    return -1;
}

StyleTable::StyleTable()
{
    // The table is never empty from here on: read and reset also end with at least one style, and
    // at() relies on it for its fallback to index 0.
    intern(CellStyle{});
}

const CellStyle& StyleTable::at(int index) const
{
    // An index outside the table, such as -1 for "no style" or a wrong number in the template,
    // gives style 0 instead of an exception.
    return styles_.at(size_t(index >= 0 && index < int(styles_.size()) ? index : 0));
}

int StyleTable::intern(const CellStyle& s)
{
    const std::string key = formatKey(s);
    if (const auto it = index_.find(key); it != index_.end())
        return it->second;
    // May move the whole vector, so a reference obtained from at() must not be used after a call
    // that can add a style.
    styles_.push_back(s);
    const int i = int(styles_.size()) - 1;
    index_.emplace(key, i);
    return i;
}

void StyleTable::read(const std::string& data)
{
    pugi::xml_document doc;
    // Parsing comes before anything is cleared: XML that cannot be parsed leaves the old table as
    // it was.
    xml::parse(doc, data, QStringLiteral("xl/styles.xml"));
    const pugi::xml_node root = doc.document_element();
    std::map<int, QString> formats;
    xml::forEach(xml::child(root, "numFmts"), "numFmt", [&](const pugi::xml_node& n) {
        formats[n.attribute("numFmtId").as_int()] = xml::text(n.attribute("formatCode"));
    });
    std::vector<Font> fonts;
    xml::forEach(xml::child(root, "fonts"), "font", [&](const pugi::xml_node& n) { fonts.push_back(readFont(n)); });
    std::vector<Fill> fills;
    xml::forEach(xml::child(root, "fills"), "fill", [&](const pugi::xml_node& n) { fills.push_back(readFill(n)); });
    std::vector<Border> borders;
    xml::forEach(xml::child(root, "borders"), "border",
                 [&](const pugi::xml_node& n) { borders.push_back(readBorder(n)); });

    // The derivation cache holds indices into the old list and has to go together with it.
    styles_.clear();
    index_.clear();
    derived_.clear();
    defaultFont_ = fonts.empty() ? Font{} : fonts.front();
    xml::forEach(xml::child(root, "cellXfs"), "xf", [&](const pugi::xml_node& n) {
        CellStyle s;
        const int fmt = n.attribute("numFmtId").as_int();
        if (const auto it = formats.find(fmt); it != formats.end()) {
            s.numFmt = it->second;
        } else if (const QString code = builtinFormatCode(fmt); !code.isEmpty()) {
            s.numFmt = code;
        } else {
            s.builtinFormat = fmt;
            s.numFmt = QStringLiteral("General");
        }
        const size_t font = n.attribute("fontId").as_uint();
        const size_t fill = n.attribute("fillId").as_uint();
        const size_t border = n.attribute("borderId").as_uint();
        // A missing id reads as 0; an id beyond its list leaves the default in place.
        if (font < fonts.size())
            s.font = fonts[font];
        if (fill < fills.size())
            s.fill = fills[fill];
        if (border < borders.size())
            s.border = borders[border];
        if (const pugi::xml_node a = xml::child(n, "alignment")) {
            s.alignment.horizontal = xml::text(a.attribute("horizontal"));
            // "general" here and "bottom" below are what a cell has anyway, so they are stored as
            // unset and compare equal to a style that does not mention them.
            if (s.alignment.horizontal == u"general")
                s.alignment.horizontal.clear();
            s.alignment.vertical = xml::text(a.attribute("vertical"));
            if (s.alignment.vertical == u"bottom")
                s.alignment.vertical.clear();
            s.alignment.wrap = xml::flag(a.attribute("wrapText"));
            s.alignment.shrink = xml::flag(a.attribute("shrinkToFit"));
            s.alignment.indent = a.attribute("indent").as_int();
            s.alignment.rotation = a.attribute("textRotation").as_int();
        }
        if (const pugi::xml_node p = xml::child(n, "protection")) {
            // Cells are locked unless the file says otherwise, hence the default of true.
            s.locked = xml::flag(p.attribute("locked"), true);
            s.hidden = xml::flag(p.attribute("hidden"));
        }
        // Every entry keeps its place, equal or not: the sheets refer to them by position.
        styles_.push_back(s);
        // emplace keeps the first entry for a key: if styles 2 and 5 are equal, both stay in the
        // list and intern answers 2.
        index_.emplace(formatKey(s), int(styles_.size()) - 1);
    });
    // A part without cellXfs still has to offer style 0.
    if (styles_.empty())
        intern(CellStyle{});
    const pugi::xml_node dxfs = xml::child(root, "dxfs");
    // Conditional formats refer to these by position, so the block is carried over whole and not
    // rebuilt.
    dxfsXml_ = dxfs ? xml::nodeXml(dxfs) : std::string();
}

void StyleTable::reset(const CellStyle& normal)
{
    styles_.clear();
    index_.clear();
    derived_.clear();
    dxfsXml_.clear();
    // Becomes font 0 on output, the one the Normal style uses.
    defaultFont_ = normal.font;
    intern(normal);
}

int StyleTable::derive(int base, Change change, quint32 argb, const QString& numFmt)
{
    // The key holds the arguments as given, so calls that do not need argb or numFmt should leave
    // them at their defaults; otherwise one derivation is cached several times.
    Derivation key{base, change, argb, numFmt};
    if (const auto it = derived_.constFind(key); it != derived_.constEnd())
        return *it;
    // Has to be a copy: the table's own entry stays unchanged for the cells that use it, and
    // intern may move the vector.
    CellStyle s = at(base);
    switch (change) {
    case Change::NumberFormat:
        s.numFmt = numFmt;
        // A format id of 0 or more takes precedence over the code when writing, so it must be
        // cleared for the new code to take effect.
        s.builtinFormat = -1;
        break;
    case Change::DateFormat:
        // A cell the template already formats as a date keeps its own format.
        if (!s.isDateFormat()) {
            s.numFmt = QStringLiteral("yyyy/m/d");
            s.builtinFormat = -1;
        }
        break;
    case Change::Fill:
        s.fill.pattern = QStringLiteral("solid");
        s.fill.fg = Color::rgb(argb & 0xFFFFFF);
        s.fill.bg = Color{Color::Kind::Indexed, 0, 64, 0};
        break;
    case Change::Bold:
        s.font.bold = true;
        break;
    case Change::BoldCentred:
        s.font.bold = true;
        s.alignment.horizontal = QStringLiteral("center");
        // An indent left over from the template would shift the text off centre.
        s.alignment.indent = 0;
        break;
    case Change::Indent:
        // An indent takes effect only with an alignment that supports it, so general or centred
        // cells become left-aligned, while right and distributed stay. The indent is set to 1, not
        // increased.
        if (s.alignment.horizontal != u"right" && s.alignment.horizontal != u"distributed")
            s.alignment.horizontal = QStringLiteral("left");
        s.alignment.indent = 1;
        break;
    case Change::Wrap:
        s.alignment.wrap = true;
        break;
    }
    const int i = intern(s);
    derived_.insert(std::move(key), i);
    return i;
}

std::string StyleTable::write() const
{
    std::vector<std::string> fonts, fills, borders;
    std::unordered_map<std::string, int> fontIx, fillIx, borderIx;
    // Returns the position of a fragment in its list, adding it at the end if it is new; equal
    // fonts, fills or borders of many styles thus share one entry.
    const auto add = [](std::vector<std::string>& list, std::unordered_map<std::string, int>& ix, std::string x) {
        const auto it = ix.find(x);
        if (it != ix.end())
            return it->second;
        list.push_back(x);
        ix.emplace(std::move(x), int(list.size()) - 1);
        return int(list.size()) - 1;
    };
    // Must be the first font added, because the base xf in cellStyleXfs refers to font 0.
    add(fonts, fontIx, fontXml(defaultFont_));
    // The spreadsheet programs expect these two fills first.
    add(fills, fillIx, fillXml(Fill{}));
    add(fills, fillIx, fillXml(Fill{QStringLiteral("gray125"), {}, {}}));
    add(borders, borderIx, borderXml(Border{}));

    std::map<QString, int> customFormats;
    std::string xfs;
    for (const CellStyle& s : styles_) {
        // An id kept from the template comes first, then a built-in id for the code, and only then
        // a custom one. Custom ids count up from 164: the first new code gets 164, the next
        // different one 165, and a repeated code gets its earlier id.
        int fmt = s.builtinFormat >= 0 ? s.builtinFormat : builtinFormatId(s.numFmt);
        if (fmt < 0) {
            const auto it = customFormats.find(s.numFmt);
            fmt = it != customFormats.end() ? it->second : 164 + int(customFormats.size());
            customFormats.emplace(s.numFmt, fmt);
        }
        const int font = add(fonts, fontIx, fontXml(s.font));
        const int fill = add(fills, fillIx, fillXml(s.fill));
        const int border = add(borders, borderIx, borderXml(s.border));
        const std::string align = alignmentXml(s.alignment);
        xfs += "<xf numFmtId=\"" + std::to_string(fmt) + "\" fontId=\"" + std::to_string(font) + "\" fillId=\"" +
               std::to_string(fill) + "\" borderId=\"" + std::to_string(border) +
               "\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\"";
        if (!align.empty())
            xfs += " applyAlignment=\"1\"";
        if (!s.locked || s.hidden)
            xfs += " applyProtection=\"1\"";
        // The short form is only for an xf without children; locked and not hidden is the default
        // and needs no protection element.
        if (align.empty() && s.locked && !s.hidden) {
            xfs += "/>";
            continue;
        }
        xfs += '>' + align;
        if (!s.locked || s.hidden)
            xfs += std::string("<protection locked=\"") + (s.locked ? "1" : "0") + "\" hidden=\"" + (s.hidden ? "1" : "0") +
                   "\"/>";
        xfs += "</xf>";
    }

    // Assembled only now, since the loop above is what fills the pools and the custom formats. The
    // order of the blocks below is prescribed by the file format.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    if (!customFormats.empty()) {
        out += "<numFmts count=\"" + std::to_string(customFormats.size()) + "\">";
        for (const auto& [code, id] : customFormats) {
            out += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"";
            xml::appendEscaped(out, code);
            out += "\"/>";
        }
        out += "</numFmts>";
    }
    const auto list = [&](const char* tag, const std::vector<std::string>& items) {
        out += std::string("<") + tag + " count=\"" + std::to_string(items.size()) + "\">";
        for (const std::string& i : items)
            out += i;
        out += std::string("</") + tag + ">";
    };
    list("fonts", fonts);
    list("fills", fills);
    list("borders", borders);
    out += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    // One xf for each entry of the list, in list order, since cells store that position as their
    // style.
    out += "<cellXfs count=\"" + std::to_string(styles_.size()) + "\">" + xfs + "</cellXfs>";
    out += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    out += dxfsXml_.empty() ? std::string("<dxfs count=\"0\"/>") : dxfsXml_;
    out += "</styleSheet>";
    return out;
}

}  // namespace xlsx
