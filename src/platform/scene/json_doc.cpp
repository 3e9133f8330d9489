/*
 * Parses JSON text into the flat arrays of a JsonDoc and answers queries on them through
 * JsonValue. The parser calls the builder once per token; each value becomes a node, and when a
 * container closes, its children's indices move into links_ as one run. A JsonValue is just a
 * document pointer and a node index, so it and the string views it returns hold only while the
 * document lives and is not parsed again. An empty JsonValue answers every query with false, zero
 * or nothing, which lets lookups be chained without checks.
 */
#include "scene/json_doc.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

// nlohmann's lexer feeds this through its SAX interface; the document is built without a node
// allocation of its own per value.
struct JsonDocBuilder {
    using json = nlohmann::json;
    using Kind = JsonDoc::Kind;

    JsonDoc& doc;
    std::string error;
    // Works as a stack: the innermost open container's children are at the end, and end cuts them
    // off again.
    std::vector<uint32_t> pending;                  // children of the open containers
    std::vector<std::pair<uint32_t, size_t>> open;  // (container node, its first pending child)
    std::optional<JsonDoc::Span> next_key;          // the key of the member whose value comes next

    JsonDoc::Span store(const std::string& s) {
        JsonDoc::Span span{static_cast<uint32_t>(doc.chars_.size()), static_cast<uint32_t>(s.size())};
        doc.chars_ += s;
        return span;
    }
    // The reference is good only until the next add, which may move nodes_. The waiting key is
    // used up here, so array elements and the root keep an empty one.
    JsonDoc::Node& add(Kind kind) {
        const auto index = static_cast<uint32_t>(doc.nodes_.size());
        JsonDoc::Node& node = doc.nodes_.emplace_back();
        node.kind = kind;
        if (next_key) node.key = *next_key;
        next_key.reset();
        if (!open.empty()) pending.push_back(index);
        return node;
    }
    bool begin(Kind kind) {
        // Past this the loaders' walk of the tree would run out of stack; no scene needs it.
        if (open.size() >= JsonDoc::kMaxDepth) {
            error = path_here() + ": nested deeper than " + std::to_string(JsonDoc::kMaxDepth) + " levels";
            return false;
        }
        // add puts the container into its parent's pending list first, so the start recorded next
        // lies just past its own entry.
        add(kind);
        open.emplace_back(static_cast<uint32_t>(doc.nodes_.size() - 1), pending.size());
        return true;
    }
    // Inner containers close first and take their entries with them, so everything from start
    // onward is a direct child, in file order.
    bool end() {
        auto [index, start] = open.back();
        open.pop_back();
        JsonDoc::Node& node = doc.nodes_[index];
        node.first = static_cast<uint32_t>(doc.links_.size());
        node.count = static_cast<uint32_t>(pending.size() - start);
        doc.links_.insert(doc.links_.end(), pending.begin() + static_cast<std::ptrdiff_t>(start),
                          pending.end());
        pending.resize(start);
        if (node.kind == Kind::Object) find_duplicate(node);
        return true;
    }
    void find_duplicate(JsonDoc::Node& object) {
        auto key_of = [&](uint32_t k) { return doc.view(doc.nodes_[doc.links_[object.first + k]].key); };
        // Up to 16 members, at most 120 comparisons, are checked pairwise without allocating;
        // larger objects are sorted to avoid quadratic time.
        if (object.count <= 16) {
            for (uint32_t a = 1; a < object.count && object.duplicate < 0; ++a)
                for (uint32_t b = 0; b < a; ++b)
                    if (key_of(a) == key_of(b)) {
                        object.duplicate = static_cast<int32_t>(a);
                        break;
                    }
            return;
        }
        std::vector<std::pair<std::string_view, uint32_t>> keys;
        keys.reserve(object.count);
        for (uint32_t k = 0; k < object.count; ++k) keys.emplace_back(key_of(k), k);
        // Pairs sort by key and then by position, so equal keys become neighbours and the later
        // member of the first such pair is reported. With several repeated keys that is the
        // smallest key, not the first repeat in the file.
        std::sort(keys.begin(), keys.end());
        for (size_t k = 1; k < keys.size(); ++k)
            if (keys[k].first == keys[k - 1].first) {
                object.duplicate = static_cast<int32_t>(keys[k].second);
                return;
            }
    }

    // The place of the value about to be added, as the loaders spell places: "objects[3].children".
    std::string path_here() const {
        // For "objects[3].children", the objects array has its own entry at 0 and its children
        // start at 1. The fourth child's entry is at 4 and its run starts at 5, so the index is 5
        // - 1 - 1 = 3. At the innermost level the count of finished children is the index of the
        // next one.
        std::string out;
        for (size_t level = 0; level < open.size(); ++level) {
            const JsonDoc::Node& container = doc.nodes_[open[level].first];
            const bool last = level + 1 == open.size();
            if (container.kind == Kind::Object) {
                const std::string_view key = last ? (next_key ? doc.view(*next_key) : std::string_view{})
                                                  : doc.view(doc.nodes_[open[level + 1].first].key);
                if (!out.empty()) out += '.';
                out += key;
            } else {
                // A container's own entry in `pending` comes just before the run of its children.
                const size_t index =
                    (last ? pending.size() : open[level + 1].second - 1) - open[level].second;
                out += "[" + std::to_string(index) + "]";
            }
        }
        return out.empty() ? "the document" : out;
    }

    // The SAX interface.
    bool null() { return add(Kind::Null), true; }
    bool boolean(bool b) { return add(Kind::Boolean).boolean = b, true; }
    // The parser reports negative integers here and the others as unsigned, which is why
    // is_integer accepts both kinds.
    bool number_integer(json::number_integer_t v) { return add(Kind::Integer).number.i = v, true; }
    bool number_unsigned(json::number_unsigned_t v) { return add(Kind::Unsigned).number.u = v, true; }
    bool number_float(json::number_float_t v, const json::string_t&) {
        return add(Kind::Float).number.f = v, true;
    }
    bool string(json::string_t& s) {
        auto span = store(s);
        return add(Kind::String).text = span, true;
    }
    bool binary(json::binary_t&) { return add(Kind::Null), true; }  // never produced for JSON text
    bool start_object(std::size_t) { return begin(Kind::Object); }
    bool key(json::string_t& k) { return next_key = store(k), true; }
    bool end_object() { return end(); }
    bool start_array(std::size_t) { return begin(Kind::Array); }
    bool end_array() { return end(); }
    // Returning false stops the parse, and the message set here is what parse hands back.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (e.id == 406) {  // a number beyond a double: beyond a float all the more
            error = path_here() + ": out of range for a float";
            return false;
        }
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> "at line 3, ..."
        auto at = what.find("parse error ");
        // Skips the 12 characters of "parse error ". The tag in front spells it with an
        // underscore, so the search does not stop there.
        error = at == std::string::npos ? what : what.substr(at + 12);
        return false;
    }
};

bool JsonDoc::parse(std::string_view text, std::string& error) {
    nodes_.clear();
    links_.clear();
    chars_.clear();
    // Rough guesses from the text's length that spare most regrowth; the arrays still grow when a
    // document needs more.
    nodes_.reserve(text.size() / 8);
    chars_.reserve(text.size() / 2);
    JsonDocBuilder builder{*this, {}, {}, {}, {}};
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok) {
        error = builder.error.empty() ? "malformed" : builder.error;
        // With no nodes root returns an empty value, so a failed parse never exposes half a
        // document.
        nodes_.clear();
    }
    return ok;
}

// --- JsonValue -------------------------------------------------------------------------------

const json_detail::Node& JsonValue::node() const {
    return doc_->nodes_[index_];
}

bool JsonValue::is_null() const {
    return doc_ && node().kind == JsonDoc::Kind::Null;
}
bool JsonValue::is_boolean() const {
    return doc_ && node().kind == JsonDoc::Kind::Boolean;
}
bool JsonValue::is_number() const {
    if (!doc_) return false;
    auto k = node().kind;
    return k == JsonDoc::Kind::Integer || k == JsonDoc::Kind::Unsigned || k == JsonDoc::Kind::Float;
}
// An integer too large for 64 bits reaches the builder as a float, so this is false for it.
bool JsonValue::is_integer() const {
    return doc_ && (node().kind == JsonDoc::Kind::Integer || node().kind == JsonDoc::Kind::Unsigned);
}
bool JsonValue::is_string() const {
    return doc_ && node().kind == JsonDoc::Kind::String;
}
bool JsonValue::is_array() const {
    return doc_ && node().kind == JsonDoc::Kind::Array;
}
bool JsonValue::is_object() const {
    return doc_ && node().kind == JsonDoc::Kind::Object;
}

bool JsonValue::boolean() const {
    return is_boolean() && node().boolean;
}

// Integers beyond 2^53 may be rounded, so integer is the one to use for exact values.
double JsonValue::number() const {
    if (!doc_) return 0;
    const auto& n = node();
    switch (n.kind) {
        case JsonDoc::Kind::Integer:
            return static_cast<double>(n.number.i);
        case JsonDoc::Kind::Unsigned:
            return static_cast<double>(n.number.u);
        case JsonDoc::Kind::Float:
            return n.number.f;
        default:
            return 0;
    }
}

std::optional<int64_t> JsonValue::integer() const {
    if (!doc_) return std::nullopt;
    const auto& n = node();
    if (n.kind == JsonDoc::Kind::Integer) return n.number.i;
    // 9223372036854775807 still fits; one more gives nothing instead of wrapping to a negative
    // number.
    if (n.kind == JsonDoc::Kind::Unsigned &&
        n.number.u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return static_cast<int64_t>(n.number.u);
    return std::nullopt;
}

std::string_view JsonValue::string() const {
    return is_string() ? doc_->view(node().text) : std::string_view{};
}

size_t JsonValue::size() const {
    return is_array() || is_object() ? node().count : 0;
}

JsonValue JsonValue::operator[](size_t i) const {
    // size is 0 for scalars and empty values, so this one check covers them as well as an index
    // past the end.
    if (i >= size()) return {};
    return JsonValue(doc_, doc_->links_[node().first + i]);
}

std::string_view JsonValue::key() const {
    return doc_ ? doc_->view(node().key) : std::string_view{};
}

// Walks the members in file order, so each lookup takes time in proportion to the object's size,
// and a repeated key yields its first value. A member holding null is still found, unlike a
// missing one.
JsonValue JsonValue::find(std::string_view k) const {
    if (!is_object()) return {};
    const auto& n = node();
    for (uint32_t i = 0; i < n.count; ++i) {
        uint32_t child = doc_->links_[n.first + i];
        if (doc_->view(doc_->nodes_[child].key) == k) return JsonValue(doc_, child);
    }
    return {};
}

// The stored number is a child's position rather than a node index, so it goes through operator[].
std::optional<std::string_view> JsonValue::duplicate_key() const {
    if (!is_object() || node().duplicate < 0) return std::nullopt;
    return (*this)[static_cast<size_t>(node().duplicate)].key();
}

}  // namespace engine
