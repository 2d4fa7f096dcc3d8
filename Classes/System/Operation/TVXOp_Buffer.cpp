/*
 * Gathers the chunks of a reply in one heap block. addData makes sure the held bytes, the new
 * chunk and a closing zero fit, appends the chunk and rewrites the zero; getData hands out a
 * separate copy that the caller frees with delete[].
 */
#include "System/Operation/TVXOp_Buffer.h"

#include <climits>
#include <cstring>

void TVXOp_Buffer::clear()
{
    delete[] m_data;
    m_data = nullptr;
    m_length = 0;
    m_capacity = 0;
    m_allocated = 0;
}

bool TVXOp_Buffer::addData(const unsigned char* bytes, int n)
{
    if (n <= 0 || !bytes) return n == 0;
    // Summed as long long so the test itself cannot overflow; the -1 leaves room for the zero
    // byte.
    if (static_cast<long long>(m_length) + n > INT_MAX - 1) return false;
    const std::size_t needed = static_cast<std::size_t>(m_length) + static_cast<std::size_t>(n) + 1;
    if (!m_data) {
        // The first chunk: one allocation of the expected total when it is known.
        std::size_t size = static_cast<std::size_t>(m_capacity) + 1;
        // With capacity 100 a chunk of 40 gets 101 bytes; with capacity 0 it gets 41.
        if (size < needed) size = needed;
        m_data = new unsigned char[size]();
        m_allocated = size;
    } else if (needed > m_allocated) {
        // Grows at least twofold, so a body without Content-Length costs a
        // few copies rather than one per chunk.
        std::size_t size = m_allocated * 2 > needed ? m_allocated * 2 : needed;
        // When doubling would pass INT_MAX, only the exact need is allocated.
        if (size > static_cast<std::size_t>(INT_MAX)) size = needed;
        unsigned char* grown = new unsigned char[size]();
        std::memcpy(grown, m_data, static_cast<std::size_t>(m_length));
        delete[] m_data;
        m_data = grown;
        m_allocated = size;
    }
    std::memcpy(m_data + m_length, bytes, static_cast<std::size_t>(n));
    m_length += n;
    m_data[m_length] = 0;
    return true;
}

bool TVXOp_Buffer::getData(unsigned char*& out, int& outLength) const
{
    if (!m_data || m_length <= 0) return false;
    out = new unsigned char[static_cast<std::size_t>(m_length) + 1];
    std::memcpy(out, m_data, static_cast<std::size_t>(m_length));
    out[m_length] = 0;
    outLength = m_length;
    return true;
}
