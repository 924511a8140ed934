// Data packets, the rows a get method returns: a field list (name, type, size) and rows of
// values, one per field. The server writes them straight from its result rows; the workstation
// reads them straight into a table. Both go through this one codec, so that the two sides agree
// on the layout and on the rules a value must follow:
//   string    text (or null), of at most `size` characters on the workstation's side
//   float     a finite number (or null)
//   datetime  an OLE day number, a finite number (or null); a whole number at midnight
// Field names are not empty and differ from each other ignoring letter case.
#pragma once
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wire {

enum class FieldType { String, Float, DateTime };

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;  // characters of a text field; 0 for the other kinds
    bool operator==(const FieldDef&) const = default;
};

using Fields = std::vector<FieldDef>;

// "string", "float", "datetime".
const char* type_name(FieldType type);

// What is wrong with a packet, in words fit for the message that refuses it ("linha 3, campo
// 'A': esperado texto"); `unreadable` when the text is not JSON at all.
class PacketError : public std::runtime_error {
public:
    PacketError(const std::string& what, bool unreadable = false)
        : std::runtime_error(what), unreadable_(unreadable) {}
    bool unreadable() const { return unreadable_; }
private:
    bool unreadable_;
};

// A value as packets and change sets carry it: null, text or number (dates as OLE day numbers).
using Value = std::variant<std::monostate, std::string, double>;
// A row: a value per field, in the order of the field list.
using Row = std::vector<Value>;

// Refuses a field list that breaks the rules above.
void check_fields(const Fields& fields);
// The position of the field named `name`, ignoring letter case as names compare; none if absent.
std::optional<std::size_t> field_index(const Fields& fields, std::string_view name);

// For the readers of field lists: the field an item describes, from the members found in it
// (`size` -1 when it is no whole number), checked by the rules above.
FieldDef field_from_members(std::optional<std::string> name, std::optional<std::string_view> type,
                            std::optional<long long> size, const std::string& where);
// Names the place of a fault ("linha 3"), asked only once a fault is found.
using Where = std::function<std::string()>;

// Refuses a value that breaks the rule of `field`: a text (`number` null) or a number; null
// always passes. `where` names the row. Inline, as the readers check every value with it.
[[noreturn]] void refuse_value(const FieldDef& field, const double* number, const Where& where);
inline void check_value(const FieldDef& field, const double* number, const Where& where) {
    if ((field.type == FieldType::String) != (number == nullptr) || (number && !std::isfinite(*number)))
        refuse_value(field, number, where);
}

// Refuses a row that has not a value per field, or a value that breaks its field's rule; `where`
// begins the reason.
void check_row(const Fields& fields, const Row& row, const Where& where);

// Appends a packet's JSON text to `out`: the field list at construction, then each row's values
// in field order, then finish().
class PacketWriter {
public:
    PacketWriter(std::string& out, const Fields& fields);
    void begin_row();
    void text(std::string_view value);  // invalid UTF-8 is written as U+FFFD
    void number(double value);          // whole numbers without a fraction
    void null();
    void end_row();
    void finish();
private:
    std::string& out_;
    bool first_row_ = true;
    bool first_value_ = true;
    void separate();
};

// Receives a packet as the reader checks it: the fields once, then each row's values in order.
// Texts are views valid only during the call.
class PacketSink {
public:
    virtual ~PacketSink() = default;
    virtual void fields(const Fields& fields) = 0;
    // How many rows follow, told before the first (at most that many, for a very long packet).
    virtual void expect_rows(std::size_t) {}
    virtual void text(std::string_view value) = 0;
    virtual void number(double value) = 0;
    virtual void null() = 0;
    virtual void end_row() = 0;
};

// Reads the JSON text of a packet, checking every rule as it goes; throws PacketError.
void read_packet(std::string_view json, PacketSink& sink);

// A reply of the server: its packet goes to the sink; an error gives its message (empty when
// the error carries no usable text). A reply without either is `unreadable`; a malformed packet
// raises PacketError.
struct ReplyOutcome {
    enum class Kind { Result, Error, Unreadable } kind = Kind::Unreadable;
    std::string message;
};
// `room_after` is how many bytes of the text's own allocation follow its end (a std::string's
// capacity past its size): with `packet_text_slack` of them the text is read where it lies;
// otherwise it is first copied into room that has them. What those bytes hold does not matter.
ReplyOutcome read_packet_reply(std::string_view json, PacketSink& sink, std::size_t room_after = 0);
// The room a packet's reader may look at past the end of its text, never using what it finds
// there; a reply read into a string with this much more capacity is parsed without a copy.
constexpr std::size_t packet_text_slack = 64;

// JSON text pieces both writers use.
void append_json_string(std::string& out, std::string_view text);
void append_json_number(std::string& out, double value);

}  // namespace wire
