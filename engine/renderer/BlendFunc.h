/*
 * Pairs two GL blend factors as a comparable value, with ready-made pairs for common modes. A
 * default-built one equals alphaPremultiplied().
 */
#pragma once
// Source and destination blend factors, as GL numbers (recorded headless).

namespace engine {

struct BlendFunc {
    static constexpr unsigned ZERO = 0;
    static constexpr unsigned ONE = 1;
    static constexpr unsigned SRC_ALPHA = 0x0302;           // 770
    static constexpr unsigned ONE_MINUS_SRC_ALPHA = 0x0303; // 771
    static constexpr unsigned DST_ALPHA = 0x0304;           // 772

    unsigned src = ONE;
    unsigned dst = ONE_MINUS_SRC_ALPHA;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // The colour already carries its alpha, so the source is not multiplied by it again.
    static BlendFunc alphaPremultiplied() { return {ONE, ONE_MINUS_SRC_ALPHA}; }
    static BlendFunc alphaNonPremultiplied() { return {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}; }
    // With ONE as destination factor, drawing only ever adds light.
    static BlendFunc additive() { return {SRC_ALPHA, ONE}; }
};

} // namespace engine
