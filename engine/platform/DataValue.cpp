/*
 * Converts a tagged value between kinds and gives access to its list or map. The type tag decides
 * which stored field counts, and a read that does not fit gives a default or a shared empty value.
 * Copies of a value share one container until list() or map() is called, which first makes a
 * private copy.
 */
#include "engine/platform/DataValue.h"

#include "engine/platform/JsonText.h"

#include <clocale>
#include <cstdlib>
#include <sstream>
#include <locale>

namespace engine {

DataValue::DataValue(DataVector v) : m_type(Type::List), m_list(std::make_shared<DataVector>(std::move(v))) {}
DataValue::DataValue(DataMap m) : m_type(Type::Map), m_map(std::make_shared<DataMap>(std::move(m))) {}

// Reads a leading number with a decimal point whatever the global locale; "2.5;7" gives 2.5. Empty
// text or a number beyond the double range fails and leaves out unchanged.
static bool parseCDouble(const std::string& s, double& out)
{
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    double d = 0.0;
    in >> d;
    if (in.fail()) return false;
    out = d;
    return true;
}

bool DataValue::asBool(bool def) const
{
    switch (m_type) {
    case Type::Bool:
    case Type::Integer: return m_int != 0;
    case Type::Real: return m_real != 0.0;
    // Text never falls back to def: "no", "True" and an empty text all give false.
    case Type::Text: return m_text == "true" || m_text == "1" || m_text == "yes";
    default: return def;
    }
}

int DataValue::asInt(int def) const
{
    switch (m_type) {
    case Type::Bool:
    case Type::Integer: return static_cast<int>(m_int);
    case Type::Real: {
        int i = def;
        // i starts as def, so a value that is not converted yields the default.
        doubleToInt(m_real, i);
        return i;
    }
    case Type::Text: {
        double d = 0.0;
        int i = def;
        if (parseCDouble(m_text, d)) doubleToInt(d, i);
        return i;
    }
    default: return def;
    }
}

double DataValue::asDouble(double def) const
{
    switch (m_type) {
    case Type::Bool:
    case Type::Integer: return static_cast<double>(m_int);
    case Type::Real: return m_real;
    case Type::Text: {
        double d = 0.0;
        return parseCDouble(m_text, d) ? d : def;
    }
    default: return def;
    }
}

float DataValue::asFloat(float def) const
{
    float f = def;
    doubleToFloat(asDouble(def), f);
    return f;
}

std::string DataValue::asString(const std::string& def) const
{
    switch (m_type) {
    case Type::Text: return m_text;
    case Type::Bool: return m_int ? "true" : "false";
    case Type::Integer: return std::to_string(m_int);
    case Type::Real: {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        // Default stream precision, six significant digits: 1234567.0 becomes "1.23457e+06" and
        // 2.0 becomes "2".
        out << m_real;
        return out.str();
    }
    default: return def;
    }
}

const DataVector& DataValue::asList() const
{
    static const DataVector empty;
    // A moved-from value keeps its List type with a null pointer, hence the second test.
    return (m_type == Type::List && m_list) ? *m_list : empty;
}

const DataMap& DataValue::asMap() const
{
    static const DataMap empty;
    return (m_type == Type::Map && m_map) ? *m_map : empty;
}

DataVector& DataValue::list()
{
    if (m_type != Type::List || !m_list) {
        *this = DataValue(DataVector{});
    } else if (m_list.use_count() > 1) {
        // Copies one level; nested containers stay shared until their own list() or map() call.
        // Fetch the reference again after copying the value, as an older one may write into both.
        m_list = std::make_shared<DataVector>(*m_list);
    }
    return *m_list;
}

DataMap& DataValue::map()
{
    if (m_type != Type::Map || !m_map) {
        *this = DataValue(DataMap{});
    } else if (m_map.use_count() > 1) {
        m_map = std::make_shared<DataMap>(*m_map);
    }
    return *m_map;
}

const DataValue& DataValue::operator[](const std::string& key) const
{
    static const DataValue none;
    // A none value answers here too, so chained lookups need no checks in between.
    if (m_type != Type::Map || !m_map) return none;
    auto it = m_map->find(key);
    return it == m_map->end() ? none : it->second;
}

bool DataValue::has(const std::string& key) const
{
    return m_type == Type::Map && m_map && m_map->count(key) > 0;
}

} // namespace engine
