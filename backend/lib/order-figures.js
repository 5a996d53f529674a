'use strict';
// The figures of an order body worked out again from its lines, charges, table charge and bill discount, as the
// server does before it keeps an order: the first figure that differs by more than a paisa is named.
//
//   const wrong = checkOrderFigures(body, { discountable: (line) => true }); // null, or "tax is 12.5, the lines make 12.6"

const PAISA = 0.01 + 1e-9;
const { round2 } = require('./money');
const num = (v) => (typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' && !isNaN(Number(v)) ? Number(v) : 0);
const isPercentage = (type) => ['percentage', 'percent'].includes(String(type ?? '').toLowerCase());

// A line's value before tax (after its own discount), its add-ons' amount and their tax.
function lineFigures(line) {
    const quantity = num(line.quantity);
    let addOnAmount = 0, addOnTax = 0;
    for (const a of Array.isArray(line.addons) ? line.addons : []) {
        const amount = num(a.price) * num(a.quantity) * quantity;
        addOnAmount += amount;
        addOnTax += num(a.taxRate) / 100 * amount;
    }
    const base = num(line.lineTotal) - num(line.tax) - addOnAmount - addOnTax;
    return { base, addOnAmount, addOnTax, rate: num(line.taxRate), quantity };
}

function differs(a, b) {
    return Math.abs(num(a) - num(b)) > PAISA;
}

const text = (v) => String(round2(v));

function checkOrderFigures(body, { discountable = () => true } = {}) {
    const lines = Array.isArray(body.items) ? body.items : [];
    const figs = lines.map(lineFigures);

    for (let i = 0; i < lines.length; i += 1) {
        const l = lines[i], f = figs[i];
        const expectedTax = round2(f.rate / 100 * f.base);
        if (differs(l.tax, expectedTax)) return `items/${i}/tax is ${l.tax}, ${f.rate} % of the line's value makes ${text(expectedTax)}`;
        // The line's value is its price less its discount times its quantity (a measured line: its measure).
        const unitDiscount = isPercentage(l.discountType) ? num(l.price) * num(l.discount) / 100 : num(l.discount);
        const each = Math.max(0, num(l.price) - unitDiscount);
        const candidates = [each * f.quantity, each * f.quantity * num(l.unit ?? 1)];
        if (candidates.every((c) => differs(round2(c), f.base)))
            return `items/${i}/lineTotal is ${l.lineTotal}, the price, discount and quantity make ${text(candidates[0] + num(l.tax) + f.addOnAmount + f.addOnTax)}`;
    }

    const charges = Array.isArray(body.otherCharges) ? body.otherCharges : [];
    for (let j = 0; j < charges.length; j += 1) {
        const c = charges[j];
        const taxed = c.isTaxable === true && num(c.taxRate) > 0;
        const tax = taxed ? round2(num(c.baseAmount) * num(c.taxRate) / 100) : 0;
        if (differs(c.taxAmount, tax)) return `otherCharges/${j}/taxAmount is ${c.taxAmount}, the charge makes ${text(tax)}`;
        const total = num(c.baseAmount) + (c.isTaxable === true ? num(c.taxAmount) : 0);
        if (differs(c.totalAmount, total)) return `otherCharges/${j}/totalAmount is ${c.totalAmount}, the charge makes ${text(total)}`;
    }

    const item = round2(figs.reduce((s, f) => s + f.base + f.addOnAmount, 0));
    const chargeTotal = charges.reduce((s, c) => s + num(c.baseAmount), 0);
    const discountBase = figs.reduce((s, f, i) => s + (discountable(lines[i]) ? f.base + f.addOnAmount : 0), 0) + chargeTotal;
    let wanted = isPercentage(body.discountType) ? num(body.discountValue) / 100 * item : num(body.discountValue);
    wanted = Math.min(Math.max(0, wanted), Math.max(0, item), discountBase);
    if (differs(body.discount, round2(wanted))) return `discount is ${body.discount}, ${body.discountType} ${body.discountValue} of the lines makes ${text(wanted)}`;
    const discount = num(body.discount);
    const share = discountBase > 0 ? 1 - discount / discountBase : 1;

    const tableTax = num(body.tableChargesTaxRate) > 0 ? round2(num(body.tableCharges) * num(body.tableChargesTaxRate) / 100) : 0;
    if (differs(body.tableChargesTax, tableTax)) return `tableChargesTax is ${body.tableChargesTax}, the table charge makes ${text(tableTax)}`;

    let tax = tableTax;
    figs.forEach((f, i) => { tax += (f.rate / 100 * f.base + f.addOnTax) * (discountable(lines[i]) ? share : 1); });
    for (const c of charges) if (c.isTaxable === true && num(c.taxRate) > 0) tax += num(c.taxRate) / 100 * num(c.baseAmount) * share;
    if (differs(body.tax, round2(tax))) return `tax is ${body.tax}, the lines, charges and table charge make ${text(tax)}`;
    if (differs(num(body.cgstAmount) + num(body.sgstAmount), body.tax))
        return `cgstAmount is ${body.cgstAmount}, with sgstAmount ${body.sgstAmount} it does not make the tax ${body.tax}`;

    const total = item - discount + chargeTotal + num(body.tableCharges) + num(body.tax);
    if (Math.abs(num(body.roundOff)) > 0.5 + PAISA) return `roundOff is ${body.roundOff}, more than half a rupee`;
    if (differs(num(body.grandTotal) + num(body.roundOff), total))
        return `grandTotal is ${body.grandTotal}, the bill makes ${text(total - num(body.roundOff))}`;
    // The round-off choice, when the body names it, agrees with its figures: off takes nothing off, on leaves
    // the bill with its previous due a whole rupee.
    if (body.roundOffEnabled === false && Math.abs(num(body.roundOff)) > PAISA / 2)
        return `roundOff is ${body.roundOff} on a bill not rounded`;
    const payable = round2(num(body.grandTotal) + num(body.previousDue));
    if (body.roundOffEnabled === true && differs(payable, Math.round(payable)))
        return `grandTotal is ${body.grandTotal}, with the previous due ${num(body.previousDue)} it is no whole rupee on a rounded bill`;
    return null;
}

// The figures the server keeps with an order: the item totals (before tax and before the bill discount), the
// charges' totals.
function orderTotals(body) {
    const lines = Array.isArray(body.items) ? body.items : [];
    let taxable = 0, nonTaxable = 0;
    for (const l of lines) {
        const f = lineFigures(l);
        if (f.rate > 0) taxable += f.base + f.addOnAmount; else nonTaxable += f.base + f.addOnAmount;
    }
    const charges = Array.isArray(body.otherCharges) ? body.otherCharges : [];
    return {
        itemTotal: round2(taxable + nonTaxable), taxableItemTotal: round2(taxable), nonTaxableItemTotal: round2(nonTaxable),
        itemTotalBeforeBillDiscount: round2(taxable + nonTaxable),
        totalOtherCharges: round2(charges.reduce((s, c) => s + num(c.baseAmount), 0)),
        totalOtherChargesTax: round2(charges.reduce((s, c) => s + num(c.taxAmount), 0)),
        taxableOtherCharges: round2(charges.filter((c) => c.isTaxable === true).reduce((s, c) => s + num(c.baseAmount), 0)),
    };
}

module.exports = { checkOrderFigures, orderTotals, lineFigures, round2 };
