#pragma once
// One static data table: a contiguous array of records in file order and its
// record count. A table that failed to load has no array and count 0.

#include <memory>

template <class T>
class DataTable {
public:
    unsigned count() const { return m_count; }
    bool empty() const { return m_count == 0; }
    T* data() const { return m_records.get(); }
    T& operator[](unsigned i) const { return m_records[i]; }
    // The record at a 0-based index, or null outside 0 .. count - 1.
    T* at(long long i) const { return (i >= 0 && i < static_cast<long long>(m_count)) ? &m_records[i] : nullptr; }
    T* begin() const { return m_records.get(); }
    T* end() const { return m_records.get() + m_count; }

    // Destroys the records (last to first) and frees the array.
    void clear()
    {
        m_count = 0;
        m_records.reset();
    }
    // Replaces the table with `n` default records.
    void allocate(unsigned n)
    {
        clear();
        if (n == 0) return;
        m_records.reset(new T[n]);
        m_count = n;
    }

private:
    std::unique_ptr<T[]> m_records;
    unsigned m_count = 0;
};
