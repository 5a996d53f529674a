'use strict';
// Order bodies as the cart sends them, with figures that add up (shared by the stand-in's tests).

const { STORE_ID } = require('../lib/demo');

const round2 = (v) => Math.round((v + 1e-9) * 100) / 100;

function ymd(d = new Date()) {
    const p = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}

// A counted line.
function line(productId, name, quantity, price, taxRate, extra = {}) {
    const tax = round2(price * quantity * taxRate / 100);
    return {
        name, productId, variantId: null, quantity, price, pricePerUnit: price, discount: 0, discountType: 'amount', tax,
        remark: null, taxId: null, description: '', taxRate, hsn: null, unitName: 'PCS', unit: 1, unitId: null,
        addons: [], extraFields: '[]', lineTax: null, lineTotal: round2(price * quantity + tax), batchId: null,
        batchNumber: null, expiryDate: null, manufacturingDate: null, serialNumbers: null, ...extra,
    };
}

// A bill of these lines, paid in full today unless `extra` says otherwise.
function order(items, extra = {}) {
    const tax = round2(items.reduce((s, l) => s + l.tax, 0));
    const grandTotal = round2(items.reduce((s, l) => s + l.lineTotal, 0));
    return {
        items, discount: 0, discountType: 'amount', discountValue: 0, tax, storeId: STORE_ID, paymentMethod: 'CASH',
        customerType: 'PICKUP', orderType: 'ORDER', customerName: '', customerPhone: '', amountCollected: grandTotal,
        previousDue: 0, remarks: '', forDate: `${ymd()} 10:00:00.000`, kotIds: '', otherCharges: [], tableCharges: 0,
        tableChargesTax: 0, pax: 1, tableChargesTaxRate: 0, tableId: null, cgstAmount: round2(tax / 2),
        sgstAmount: round2(tax - round2(tax / 2)), igstAmount: 0, gstNumber: '', tableNo: null, orderId: null, id: null,
        assignedStaffName: null, assignedStaffId: null, addressLine1: '', status: 'COMPLETED', birthday: '',
        paymentStatus: 'PAID', paymentSplit: [], grandTotal, roundOff: 0, ...extra,
    };
}

// A one-line bill of `total` (untaxed), with the other keys of `extra`.
function billOf(total, extra = {}) {
    const { grandTotal, ...rest } = extra;
    const amount = grandTotal ?? total;
    return order([line(2, 'Salted Peanuts 200 g', 1, amount, 0)], rest);
}

module.exports = { round2, ymd, line, order, billOf };
