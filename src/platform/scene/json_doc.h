// A read-only JSON document for the loaders: a few flat arrays instead of a tree of small
// allocations, so a 10,000-object scene is read and dropped in milliseconds. Members keep file
// order, and an object that names a key twice says so (JsonValue::duplicate_key) instead of
// silently keeping one of the values.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonDoc;

namespace json_detail {
enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };
struct Span {
    uint32_t offset = 0, length = 0;
};
struct Node {
    Kind kind = Kind::Null;
    bool boolean = false;
    int32_t duplicate = -1;         // objects: the member (child position) whose key came before
    Span key;                       // members of objects
    Span text;                      // strings
    uint32_t first = 0, count = 0;  // arrays and objects: children in JsonDoc::links_
    union {
        int64_t i;
        uint64_t u;
        double f;
    } number{0};
};
}  // namespace json_detail

class JsonValue {
public:
    JsonValue() = default;
    explicit operator bool() const { return doc_ != nullptr; }

    bool is_null() const;
    bool is_boolean() const;
    bool is_number() const;
    bool is_integer() const;  // a number written without fraction or exponent
    bool is_string() const;
    bool is_array() const;
    bool is_object() const;

    bool boolean() const;
    double number() const;
    // The integer when it is one and fits in 64 signed bits.
    std::optional<int64_t> integer() const;
    std::string_view string() const;

    // Arrays: the elements; objects: the members, in file order.
    size_t size() const;
    JsonValue operator[](size_t i) const;
    // For a member of an object: its key.
    std::string_view key() const;
    // An object's first member with this key, or an empty value.
    JsonValue find(std::string_view key) const;
    bool contains(std::string_view key) const { return static_cast<bool>(find(key)); }
    // A key this object holds more than once.
    std::optional<std::string_view> duplicate_key() const;

private:
    friend class JsonDoc;
    JsonValue(const JsonDoc* doc, uint32_t index) : doc_(doc), index_(index) {}
    const json_detail::Node& node() const;
    const JsonDoc* doc_ = nullptr;
    uint32_t index_ = 0;
};

class JsonDoc {
public:
    // Arrays and objects nest at most this deep.
    static constexpr size_t kMaxDepth = 512;

    // Replaces the document. On malformed text returns false with `error` as
    // "at line 3, column 5: syntax error while parsing object key - ..."; past the nesting limit or
    // on a number beyond any float, as the place and the reason ("objects[0].children: ...").
    bool parse(std::string_view text, std::string& error);
    JsonValue root() const { return nodes_.empty() ? JsonValue() : JsonValue(this, 0); }

private:
    friend class JsonValue;
    friend struct JsonDocBuilder;
    using Kind = json_detail::Kind;
    using Span = json_detail::Span;
    using Node = json_detail::Node;
    std::string_view view(Span s) const { return std::string_view(chars_).substr(s.offset, s.length); }

    std::vector<Node> nodes_;
    std::vector<uint32_t> links_;  // child node indices, each container's in one run
    std::string chars_;            // every key and string, one after another
};

}  // namespace engine
