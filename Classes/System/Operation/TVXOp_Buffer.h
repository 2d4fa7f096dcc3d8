#pragma once
// A growable byte buffer for one HTTP reply. The held bytes are always
// followed by one zero byte that is not counted, so a reply reads as text.
// The capacity can be preset from the reply's Content-Length before the first
// chunk, so an announced body lands in one allocation; it also serves as the
// expected total of the transfer's progress.

#include <cstddef>

class TVXOp_Buffer {
public:
    TVXOp_Buffer() = default;
    ~TVXOp_Buffer() { clear(); }
    TVXOp_Buffer(const TVXOp_Buffer&) = delete;
    TVXOp_Buffer& operator=(const TVXOp_Buffer&) = delete;

    // Frees the data; length and capacity become 0.
    void clear();
    // Appends n bytes. False (nothing appended) when the total would pass the
    // int range.
    bool addData(const unsigned char* bytes, int n);
    // A new[] copy of the held bytes with one zero byte after them, and their
    // length; false (nothing given) when the buffer is empty.
    bool getData(unsigned char*& out, int& outLength) const;

    const unsigned char* data() const { return m_data; }
    int length() const { return m_length; }
    long long capacity() const { return m_capacity; }
    // The expected total; only the first allocation takes it as its size.
    void setCapacity(long long capacity) { m_capacity = capacity < 0 ? 0 : capacity; }

private:
    unsigned char* m_data = nullptr;
    int m_length = 0;
    long long m_capacity = 0;
    std::size_t m_allocated = 0; // bytes allocated, the zero byte included
};
