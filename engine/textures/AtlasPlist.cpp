/*
 * Converts sprite atlas property lists between XML text and AtlasPlist records, with pugixml
 * handling the document and fast_float the numbers. Reading runs from parseAtlasPlist, which
 * checks the document, the format and the frame names, to parseFrame for each frame dictionary;
 * both fetch values through the key lookups and parseNumbers. The first bad frame ends the read
 * with a message and no partial result. Writing builds a fresh document in the order of the
 * records and formats numbers so that the reader gets the same floats back.
 */
#include "engine/textures/AtlasPlist.h"

#include <fast_float/fast_float.h>
#include <pugixml.hpp>

#include <cmath>
#include <locale>
#include <set>
#include <sstream>

namespace engine {

namespace {

// Written into the metadata as the format number. The key names that writeAtlasPlist uses belong
// to this layout, so the two must change together.
constexpr int kWrittenFormat = 2;

// The value element that follows <key>name</key> in a property-list dict, or a null node.
pugi::xml_node valueFor(pugi::xml_node dict, std::string_view name) {
    // A property-list dict is a flat run of key and value siblings, so the value is whatever node
    // follows the matching key. Its type is not checked here: callers that need a certain type
    // look at the element name. Of repeated keys the first wins.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        if (name == key.child_value()) return key.next_sibling();
    return {};
}

// The value under the first of `names` that the dict holds.
pugi::xml_node valueForAny(pugi::xml_node dict, std::initializer_list<std::string_view> names) {
    // The order of names is a priority: callers list the format 2 key first, so it is used when a
    // dict holds both.
    for (auto name : names)
        if (pugi::xml_node value = valueFor(dict, name)) return value;
    return {};
}

// The numbers of a "{x,y}" or "{{x,y},{w,h}}" string, when it holds exactly `count` of them.
std::optional<std::vector<float>> parseNumbers(pugi::xml_node value, size_t count) {
    // A null node has an empty name, so a missing value is refused here along with one of another
    // type.
    if (std::string_view(value.name()) != "string") return std::nullopt;
    std::string text = value.child_value();
    std::vector<float> numbers;
    size_t at = 0;
    // Braces are skipped rather than matched; the numbers, the commas between them and the final
    // count decide. In "{{2,4},{30,40}}" the pass that reads 4 skips the closing brace and steps
    // over the comma, and the next pass skips the opening brace and reads 30.
    while (at < text.size()) {
        while (at < text.size() && (text[at] == '{' || text[at] == '}' || text[at] == ' ')) ++at;
        if (at == text.size()) break;
        float number = 0;
        auto [end, problem] = fast_float::from_chars(text.data() + at, text.data() + text.size(), number);
        // "nan", "inf" and numbers beyond float range would slip past every range check after.
        if (problem != std::errc() || !std::isfinite(number)) return std::nullopt;
        numbers.push_back(number);
        at = static_cast<size_t>(end - text.data());
        while (at < text.size() && (text[at] == '}' || text[at] == ' ')) ++at;
        if (at < text.size() && text[at] != ',') return std::nullopt;
        // After the last number this leaves the index one past the size, which the loop condition
        // still ends on.
        ++at;
    }
    if (numbers.size() != count) return std::nullopt;
    return numbers;
}

// Builds one record under either set of key names. Only the rectangle is required; an offset or
// source size may be absent, but one that is present and malformed fails the frame.
std::optional<AtlasFrameRecord> parseFrame(const std::string& name, pugi::xml_node dict, std::string& error) {
    AtlasFrameRecord frame;
    frame.name = name;
    auto rect = parseNumbers(valueForAny(dict, {"frame", "textureRect"}), 4);
    if (!rect || (*rect)[0] < 0 || (*rect)[1] < 0 || (*rect)[2] <= 0 || (*rect)[3] <= 0) {
        error = "frame '" + name + "' has no valid rectangle";
        return std::nullopt;
    }
    frame.rect = Rect((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]);
    // Property-list booleans are elements named true or false, so the name is the value; a missing
    // key gives an empty name and so false.
    frame.rotated = std::string_view(valueForAny(dict, {"rotated", "textureRotated"}).name()) == "true";
    // Without a source size the frame counts as untrimmed; the value below replaces this one when
    // the key is present.
    frame.sourceSize = frame.rect.size;
    if (pugi::xml_node offset = valueForAny(dict, {"offset", "spriteOffset"})) {
        auto numbers = parseNumbers(offset, 2);
        if (!numbers) {
            error = "frame '" + name + "' has an unreadable offset";
            return std::nullopt;
        }
        frame.offset = Vec2((*numbers)[0], (*numbers)[1]);
    }
    if (pugi::xml_node source = valueForAny(dict, {"sourceSize", "spriteSourceSize"})) {
        auto numbers = parseNumbers(source, 2);
        if (!numbers || (*numbers)[0] <= 0 || (*numbers)[1] <= 0) {
            error = "frame '" + name + "' has an unreadable source size";
            return std::nullopt;
        }
        frame.sourceSize = Size((*numbers)[0], (*numbers)[1]);
    }
    return frame;
}

// The shortest decimal text that reads back as `value`, whatever the process's locale.
std::string formatNumber(float value) {
    // Nine significant digits tell any two floats apart, so a finite value matches by the last
    // pass at the latest. For 24, one digit gives 2e+01, which reads back as 20, so a second pass
    // runs and gives 24.
    constexpr int kDigitsForAnyFloat = 9;
    std::string text;
    for (int digits = 1; digits <= kDigitsForAnyFloat; ++digits) {
        std::ostringstream out;
        // The global locale could write a decimal comma, which parseNumbers would take for the
        // separator between two numbers.
        out.imbue(std::locale::classic());
        out.precision(digits);
        out << value;
        text = out.str();
        float back = 0;
        fast_float::from_chars(text.data(), text.data() + text.size(), back);
        if (back == value) break;
    }
    return text;
}

std::string formatPair(float a, float b) {
    std::string text = "{";
    text.append(formatNumber(a)).append(",").append(formatNumber(b)).append("}");
    return text;
}

std::string formatRect(float x, float y, float w, float h) {
    std::string text = "{";
    text.append(formatPair(x, y)).append(",").append(formatPair(w, h)).append("}");
    return text;
}

void appendEntry(pugi::xml_node dict, const char* key, const char* type, const std::string& text) {
    dict.append_child("key").text().set(key);
    pugi::xml_node value = dict.append_child(type);
    // Empty text adds no text child, so true and false stay bare elements.
    if (!text.empty()) value.text().set(text.c_str());
}

}  // namespace

std::optional<AtlasPlist> parseAtlasPlist(std::string_view text, std::string& error) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        error = std::string("the property list is not well-formed XML (") + parsed.description() + " at byte " +
                std::to_string(parsed.offset) + ")";
        return std::nullopt;
    }
    pugi::xml_node root = document.child("plist").child("dict");
    pugi::xml_node frames = valueFor(root, "frames");
    // Lookups on a null node give null again, so this one check also catches a missing plist or
    // root dict.
    if (std::string_view(frames.name()) != "dict") {
        error = "the property list has no frames dictionary";
        return std::nullopt;
    }
    AtlasPlist atlas;
    if (pugi::xml_node metadata = valueFor(root, "metadata")) {
        if (pugi::xml_node format = valueFor(metadata, "format")) {
            // An empty element gives -1 and text that is no number gives 0, both outside 1 to 3
            // and so refused. A list with no format at all is accepted, since frames are read by
            // whichever keys they hold.
            int number = format.text().as_int(-1);
            if (number < 1 || number > 3) {
                error = "unsupported atlas format " + std::string(format.child_value());
                return std::nullopt;
            }
        }
        atlas.textureFileName = valueFor(metadata, "textureFileName").child_value();
        // A missing or malformed size is no error: textureSize keeps its default.
        if (auto size = parseNumbers(valueFor(metadata, "size"), 2)) atlas.textureSize = Size((*size)[0], (*size)[1]);
    }
    std::set<std::string> names;
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        std::string name = key.child_value();
        pugi::xml_node dict = key.next_sibling();
        if (std::string_view(dict.name()) != "dict") {
            error = "frame '" + name + "' is not a dictionary";
            return std::nullopt;
        }
        if (!names.insert(name).second) {
            error = "frame '" + name + "' appears twice";
            return std::nullopt;
        }
        auto frame = parseFrame(name, dict, error);
        if (!frame) return std::nullopt;
        atlas.frames.push_back(std::move(*frame));
    }
    return atlas;
}

// Makes none of the reader's checks: repeated names or a rectangle without area would give a list
// that parseAtlasPlist refuses.
std::string writeAtlasPlist(const AtlasPlist& atlas) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    pugi::xml_node root = plist.append_child("dict");

    root.append_child("key").text().set("frames");
    pugi::xml_node frames = root.append_child("dict");
    for (const AtlasFrameRecord& frame : atlas.frames) {
        frames.append_child("key").text().set(frame.name.c_str());
        pugi::xml_node dict = frames.append_child("dict");
        const Rect& r = frame.rect;
        // Where the trimmed rectangle lies inside the full picture, top-left origin.
        float colourX = (frame.sourceSize.width - r.size.width) / 2 + frame.offset.x;
        // The offset's y points up and the rectangle's down, hence the minus. A 40 x 20 rectangle
        // with offset (-20, 10) in a 100 x 80 picture lies at x = 30 - 20 = 10, y = 30 - 10 = 20.
        float colourY = (frame.sourceSize.height - r.size.height) / 2 - frame.offset.y;
        appendEntry(dict, "frame", "string", formatRect(r.origin.x, r.origin.y, r.size.width, r.size.height));
        appendEntry(dict, "offset", "string", formatPair(frame.offset.x, frame.offset.y));
        appendEntry(dict, "rotated", frame.rotated ? "true" : "false", "");
        // The reader does not look at this key; it follows from the offset and the two sizes.
        appendEntry(dict, "sourceColorRect", "string", formatRect(colourX, colourY, r.size.width, r.size.height));
        appendEntry(dict, "sourceSize", "string", formatPair(frame.sourceSize.width, frame.sourceSize.height));
    }

    root.append_child("key").text().set("metadata");
    pugi::xml_node metadata = root.append_child("dict");
    appendEntry(metadata, "format", "integer", std::to_string(kWrittenFormat));
    appendEntry(metadata, "size", "string", formatPair(atlas.textureSize.width, atlas.textureSize.height));
    appendEntry(metadata, "textureFileName", "string", atlas.textureFileName);

    std::ostringstream out;
    document.save(out, "  ");
    return out.str();
}

}  // namespace engine
