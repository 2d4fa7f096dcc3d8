#pragma once
// The tables through which script names reach their builders.
//
// Every element class that adds script commands (or condition tests) keeps one
// ordered table of rows {"name", minimum argument count, builder}; its
// createAction (createConditionFunc) asks its own table first and falls back to
// its base class's. The first row of a name builds; a call with fewer
// arguments than the row's minimum builds nothing. Tests walk the rows.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Base/Data/Param.h"

template <typename Cls, typename Result>
class ScriptTable {
public:
    using Builder = Result (*)(Cls& self, const std::vector<Param>& params, const std::vector<InitParam>& initParams);
    struct Row {
        const char* name;
        size_t minArgs;
        Builder build;
    };

    ScriptTable(std::initializer_list<Row> rows) : ScriptTable(std::vector<Row>(rows)) {}
    // A table assembled from row lists kept in several files.
    explicit ScriptTable(std::vector<Row> rows) : m_rows(std::move(rows))
    {
        for (size_t i = 0; i < m_rows.size(); ++i) m_index.emplace(m_rows[i].name, i); // keeps the first
    }

    // The first row of that name, or null.
    const Row* find(const std::string& name) const
    {
        auto it = m_index.find(name);
        return it == m_index.end() ? nullptr : &m_rows[it->second];
    }

    // Builds `name` into `out`. False when the table has no such row; true
    // with an empty `out` when the row needs more arguments or built nothing.
    bool build(const std::string& name, Cls& self, const std::vector<Param>& params,
               const std::vector<InitParam>& initParams, Result& out) const
    {
        const Row* row = find(name);
        if (!row) return false;
        out = params.size() < row->minArgs ? Result() : row->build(self, params, initParams);
        return true;
    }

    const std::vector<Row>& rows() const { return m_rows; }

private:
    std::vector<Row> m_rows;
    std::unordered_map<std::string, size_t> m_index;
};
