#pragma once
// A small tree of plain values: what property-list and JSON readers hand out.
//
// Kinds: none, bool, integer, real, text, list and map (text keys, sorted).
// Readers are lenient: asking a value of the wrong kind gives the default.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class DataValue;
using DataVector = std::vector<DataValue>;
using DataMap = std::map<std::string, DataValue>;

class DataValue {
public:
    enum class Type { None, Bool, Integer, Real, Text, List, Map };

    DataValue() = default;
    explicit DataValue(bool b) : m_type(Type::Bool), m_int(b ? 1 : 0) {}
    explicit DataValue(int i) : m_type(Type::Integer), m_int(i) {}
    explicit DataValue(double d) : m_type(Type::Real), m_real(d) {}
    explicit DataValue(const std::string& s) : m_type(Type::Text), m_text(s) {}
    explicit DataValue(const char* s) : m_type(Type::Text), m_text(s ? s : "") {}
    explicit DataValue(DataVector v);
    explicit DataValue(DataMap m);

    Type getType() const { return m_type; }
    bool isNone() const { return m_type == Type::None; }
    bool isMap() const { return m_type == Type::Map; }
    bool isList() const { return m_type == Type::List; }
    bool isText() const { return m_type == Type::Text; }
    bool isNumber() const { return m_type == Type::Integer || m_type == Type::Real; }

    // Numbers convert to one another; a text converts in the C locale; else the
    // default. A number outside the asked type's range also gives the default.
    bool asBool(bool def = false) const;
    int asInt(int def = 0) const;
    float asFloat(float def = 0.0f) const;
    double asDouble(double def = 0.0) const;
    std::string asString(const std::string& def = "") const;

    // Empty containers for values of another kind.
    const DataVector& asList() const;
    const DataMap& asMap() const;
    DataVector& list();   // turns the value into a list when it is not one
    DataMap& map();       // turns the value into a map when it is not one

    // Map member, or a none value.
    const DataValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

private:
    Type m_type = Type::None;
    long long m_int = 0;
    double m_real = 0.0;
    std::string m_text;
    std::shared_ptr<DataVector> m_list;
    std::shared_ptr<DataMap> m_map;
};

} // namespace engine
