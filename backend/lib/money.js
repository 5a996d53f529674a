'use strict';
// Money to the paisa on its decimal value, halves away from zero: a figure within a few units in the last place
// of a half is that half (7.5 % of 581.40 is 43.605, which is 43.61, though the binary figure nearest to it, or
// the product 0.075 × 353, lies a hair below the half; 2.675 is 2.68).
function round2(v) {
    const n = Number(v);
    if (!Number.isFinite(n)) return n;
    const a = Math.abs(n) * 100;
    const fl = Math.floor(a);
    const off = a - fl - 0.5;
    const hair = a * 64 * Number.EPSILON + 1e-12;
    const cents = Math.abs(off) <= hair ? fl + 1 : off < 0 ? fl : fl + 1;
    return (n < 0 ? -cents : cents) / 100 + 0;
}

module.exports = { round2 };
