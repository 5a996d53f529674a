'use strict';
// Sales figures of a store, computed from its own orders (cancelled and rejected ones left out), expenses
// and purchases: the home card, the sales by payment category, the sales data of the dashboard periods,
// the month and week-day series, product and category sales, the sales summary with its time buckets, the
// Z-report, a staff member's orders, the report types with their downloads and the daily report schedule.
// Every figure honours the dashboard filters ("customerType", "paymentMethods", "categoryIds",
// "productKeys", each a comma-joined list).

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');

const STAFF_PAGE_SIZE = 10;
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const WEEK_DAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

function seed() {
    return {
        reportTypes: [
            { name: 'Sales Report', value: 'SALES', description: 'Every bill of the period' },
            { name: 'GST Report', value: 'GST', description: 'Tax collected per rate' },
        ],
        dailyReportSettings: {
            [STORE_ID]: {
                storeId: STORE_ID, enabled: false, time: '09:00', reportTypes: ['Sales'], channels: ['email'],
                emails: ['owner@demo-mart.in'], mobileNumbers: [], reportAutoDailyIncludeExcel: false,
            },
        },
    };
}

// ---- days ----------------------------------------------------------------------------------------

const pad = (n) => String(n).padStart(2, '0');
const ymd = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const ym = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}`;

// The local day `offset` days from today.
function dayFrom(offset, from = new Date()) {
    const d = new Date(from.getFullYear(), from.getMonth(), from.getDate());
    d.setDate(d.getDate() + offset);
    return d;
}

// "yyyy-MM-dd" (a time may follow) or "dd-MM-yyyy" as a local day; null otherwise.
function parseDay(text) {
    if (typeof text !== 'string') return null;
    let m = /^(\d{4})-(\d{2})-(\d{2})/.exec(text);
    if (m) return new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
    m = /^(\d{2})-(\d{2})-(\d{4})$/.exec(text);
    return m ? new Date(Number(m[3]), Number(m[2]) - 1, Number(m[1])) : null;
}

function daysBetween(start, end) {
    const out = [];
    for (let d = new Date(start); d <= end && out.length < 4000; d.setDate(d.getDate() + 1)) out.push(new Date(d));
    return out;
}

// The day of a record: its own day text ("2026-12-17 18:05:00.000" carries its time) or its creation.
function dayText(text, createdAt) {
    const d = typeof text === 'string' ? text.slice(0, 10) : '';
    if (/^\d{4}-\d{2}-\d{2}$/.test(d)) return d;
    const created = new Date(createdAt);
    return Number.isNaN(created.getTime()) ? '' : ymd(created);
}

const inRange = (day, start, end) => (!start || day >= start) && (!end || day <= end);

// ---- numbers -------------------------------------------------------------------------------------

const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v
    : typeof v === 'string' && v.trim() !== '' && Number.isFinite(Number(v)) ? Number(v) : null);
const { round2: money } = require('../money');
const sumOf = (list, value) => money(list.reduce((s, x) => s + (value(x) ?? 0), 0));

// ---- the store's records -------------------------------------------------------------------------

const lower = (v) => String(v ?? '').trim().toLowerCase();
const isCancelled = (o) => ['cancelled', 'canceled', 'rejected'].includes(lower(o.status));
const orderDay = (o) => dayText(o.forDate, o.createdAt);
// What a bill sold: its total less what its table's settlement wrote off.
const billOf = (o) => money((num(o.grandTotal) ?? 0) - (num(o.waivedOff) ?? 0));
const linesOf = (o) => (Array.isArray(o.orderProducts) ? o.orderProducts : []);

function storeOrders(state, storeId) {
    return (state.orders ?? []).filter((o) => String(o.storeId) === String(storeId) && !o.deletedAt);
}

function productOf(state, line) {
    return (state.products ?? []).find((p) => p.id === Number(line.productId)) ?? null;
}

function variantOf(product, line) {
    if (!product || line.variantId === null || line.variantId === undefined) return null;
    return (product.variants ?? []).find((v) => v.id === Number(line.variantId)) ?? null;
}

function categoryIdOf(state, line) {
    const product = productOf(state, line);
    return num(product?.productCategoryId ?? product?.categoryId) ?? 0;
}

// A line's sale: its total as sent, else price times quantity with its tax, less its discount.
function lineSale(line) {
    const total = num(line.lineTotal);
    if (total !== null) return total;
    return (num(line.price) ?? 0) * (num(line.quantity) ?? 0) + (num(line.tax) ?? 0) - lineDiscount(line);
}

// A line's discount is per unit (an amount, or a percentage of the price): the line's is that times its quantity.
// What a line sold in its product's unit: its count times its measure (a weighed line: 1 × 0.75 KG).
function measureOf(line) {
    return (num(line.quantity) ?? 0) * (num(line.unit) ?? 1);
}

function lineDiscount(line) {
    const value = num(line.discount) ?? 0;
    const quantity = measureOf(line);
    if (lower(line.discountType) === 'percentage' || lower(line.discountType) === 'percent')
        return (num(line.price) ?? 0) * quantity * value / 100;
    return value * quantity;
}

// The payment methods of an order: the split's methods, else its own.
// What a bill's payment brought in: the amount collected, up to the bill (a credit bill counts in full
// under its own method: the Credit tile is what was sold on credit).
function paidOf(o) {
    if (lower(o.paymentMethod) === 'credit') return billOf(o);
    const collected = num(o.amountCollected);
    return collected == null ? billOf(o) : money(Math.min(Math.max(0, collected), billOf(o)));
}
// The part of the amount collected beyond the bill: first the customer's earlier due, then an advance.
function beyondTheBill(o) {
    const extra = Math.max(0, (num(o.amountCollected) ?? 0) - billOf(o));
    const due = Math.min(extra, Math.max(0, num(o.previousDue) ?? 0));
    return { due: money(due), advance: money(extra - due) };
}

// The methods of a bill with what each brought in (a part-paid bill counts what was paid).
function paidMethodsOf(o) {
    if (Array.isArray(o.paymentSplit) && o.paymentSplit.length) return methodsOf(o);
    return [{ method: o.paymentMethod || 'OTHER', amount: paidOf(o) }];
}

// What the day's payment tiles count of a bill: what its payment brought in under each method (up to the bill),
// and what it still leaves owing under "CREDIT", as the Z-report counts it: an unpaid bill took nothing by UPI.
function tilesOf(o) {
    const paid = paidMethodsOf(o).filter((m) => Math.abs(m.amount) >= 0.005);
    // What the bill sold (its write-off is off it already) less what was paid.
    const owing = money(billOf(o) - paid.reduce((s, m) => s + m.amount, 0));
    return owing >= 0.005 ? [...paid, { method: 'CREDIT', amount: owing }] : paid;
}

function methodsOf(o) {
    if (Array.isArray(o.paymentSplit) && o.paymentSplit.length) {
        const split = o.paymentSplit.map((p) => ({ method: p.paymentMethod ?? p.method ?? p.name, amount: num(p.amount) ?? 0 }))
            .filter((p) => p.method);
        if (split.length) return split;
    }
    return [{ method: o.paymentMethod || 'OTHER', amount: billOf(o) }];
}

// ---- filters -------------------------------------------------------------------------------------

const listOf = (v) => (typeof v === 'string' ? v.split(',').map((s) => s.trim()).filter(Boolean) : []);

function filtersOf(query) {
    return {
        customerTypes: listOf(query.customerType),
        paymentMethods: listOf(query.paymentMethods).map(lower),
        categoryIds: listOf(query.categoryIds).map(Number),
        productKeys: listOf(query.productKeys),
    };
}

function lineMatches(state, f, line) {
    if (f.categoryIds.length && !f.categoryIds.includes(categoryIdOf(state, line))) return false;
    if (f.productKeys.length) {
        const keys = [String(line.productId), `${line.productId}$$${line.variantId}`];
        if (!keys.some((k) => f.productKeys.includes(k))) return false;
    }
    return true;
}

function orderMatches(state, f, o) {
    if (f.customerTypes.length && !f.customerTypes.includes(o.customerType)) return false;
    if (f.paymentMethods.length && !methodsOf(o).some((m) => f.paymentMethods.includes(lower(m.method)))) return false;
    if ((f.categoryIds.length || f.productKeys.length) && !linesOf(o).some((l) => lineMatches(state, f, l))) return false;
    return true;
}

// The sold orders of a store that pass the filters.
function salesOf(state, storeId, f) {
    return storeOrders(state, storeId).filter((o) => !isCancelled(o) && orderMatches(state, f, o));
}

// The lines of those orders that pass the filters, each with its order.
function soldLines(state, orders, f) {
    return orders.flatMap((o) => linesOf(o).filter((l) => lineMatches(state, f, l)).map((line) => ({ line, order: o })));
}

function expensesOf(state, storeId) {
    return (state.expenses ?? []).filter((e) => String(e.storeId) === String(storeId) && !e.deletedAt)
        .map((e) => ({ day: dayText(e.expenseAddedOn, e.createdAt), amount: num(e.amount) ?? 0 }));
}

function purchasesOf(state, storeId) {
    return (state.purchases ?? []).filter((p) => String(p.storeId) === String(storeId) && !p.deletedAt)
        .map((p) => ({ day: dayText(p.purchaseDate, p.createdAt), amount: num(p.amount) ?? 0 }));
}

// ---- figures -------------------------------------------------------------------------------------

function tally(orders) {
    return { count: orders.length, total: sumOf(orders, billOf) };
}

// Sale, expense, purchase and profit of the days start..end (either may be null: open).
function periodFigures(book, start, end) {
    const sales = book.orders.filter((o) => inRange(orderDay(o), start, end));
    const expenses = book.expenses.filter((e) => inRange(e.day, start, end));
    const purchases = book.purchases.filter((p) => inRange(p.day, start, end));
    const sale = sumOf(sales, billOf);
    const expense = sumOf(expenses, (e) => e.amount);
    const purchase = sumOf(purchases, (p) => p.amount);
    return {
        sale, saleCount: sales.length, expense, expenseCount: expenses.length, purchase,
        purchaseCount: purchases.length, profit: money(sale - expense - purchase),
    };
}

function prefixed(prefix, f) {
    return {
        [`${prefix}Sale`]: f.sale, [`${prefix}SaleCount`]: f.saleCount, [`${prefix}Expense`]: f.expense,
        [`${prefix}ExpenseCount`]: f.expenseCount, [`${prefix}Purchase`]: f.purchase,
        [`${prefix}PurchaseCount`]: f.purchaseCount, [`${prefix}Profit`]: f.profit,
    };
}

// The twelve months ending with the month of `last`, oldest first.
function twelveMonths(last) {
    const out = [];
    for (let i = 11; i >= 0; i -= 1) out.push(new Date(last.getFullYear(), last.getMonth() - i, 1));
    return out;
}

function monthEnd(first) {
    return new Date(first.getFullYear(), first.getMonth() + 1, 0);
}

function salesData(book, startText, endText) {
    const today = dayFrom(0);
    const t = ymd(today);
    const out = {
        ...prefixed('today', periodFigures(book, t, t)),
        ...prefixed('yesterday', periodFigures(book, ymd(dayFrom(-1)), ymd(dayFrom(-1)))),
        ...prefixed('last7Days', periodFigures(book, ymd(dayFrom(-6)), t)),
        ...prefixed('last30Days', periodFigures(book, ymd(dayFrom(-29)), t)),
        ...prefixed('total', periodFigures(book, startText, endText)),
    };
    // The months and years run up to today at least, so this month's and this year's entries are there
    // whatever dates were asked.
    const last = new Date(Math.max(today, parseDay(endText) ?? today));
    const months = twelveMonths(last).map((first) => ({
        month: MONTHS[first.getMonth()], figures: periodFigures(book, ymd(first), ymd(monthEnd(first))),
    }));
    out.monthWiseSaleData = months.map((m) => ({ month: m.month, sale: m.figures.sale, count: m.figures.saleCount }));
    out.monthWiseExpenseData = months.map((m) => ({ month: m.month, expense: m.figures.expense, count: m.figures.expenseCount }));
    out.monthWisePurchaseData = months.map((m) => ({ month: m.month, purchase: m.figures.purchase, count: m.figures.purchaseCount }));
    out.monthWiseProfitData = months.map((m) => ({ month: m.month, profit: m.figures.profit }));
    const lastYear = last.getFullYear();
    const firstYear = Math.min(lastYear, (parseDay(startText) ?? today).getFullYear(),
        ...book.orders.map((o) => Number(orderDay(o).slice(0, 4))).filter((y) => y > 1900));
    const years = [];
    for (let y = firstYear; y <= lastYear; y += 1)
        years.push({ year: String(y), figures: periodFigures(book, `${y}-01-01`, `${y}-12-31`) });
    out.yearWiseSaleData = years.map((y) => ({ year: y.year, sale: y.figures.sale, count: y.figures.saleCount }));
    out.yearWiseExpenseData = years.map((y) => ({ year: y.year, expense: y.figures.expense, count: y.figures.expenseCount }));
    out.yearWisePurchaseData = years.map((y) => ({ year: y.year, purchase: y.figures.purchase, count: y.figures.purchaseCount }));
    out.yearWiseProfitData = years.map((y) => ({ year: y.year, profit: y.figures.profit }));
    return out;
}

function groupBy(list, keyOf) {
    const out = new Map();
    for (const x of list) {
        const key = keyOf(x);
        if (!out.has(key)) out.set(key, []);
        out.get(key).push(x);
    }
    return out;
}

const slots = (groups) => Object.fromEntries([...groups].map(([k, list]) => [k, tally(list)]));

function localHour(o) {
    const d = new Date(o.createdAt);
    return Number.isNaN(d.getTime()) ? 0 : d.getHours();
}

function totalSalesSummary(orders, startText, endText) {
    const start = parseDay(startText);
    const end = parseDay(endText);
    const inPeriod = orders.filter((o) => inRange(orderDay(o), startText, endText))
        .sort((a, b) => String(a.createdAt).localeCompare(String(b.createdAt)));
    const byHour = [...groupBy(inPeriod, localHour)].sort((a, b) => a[0] - b[0])
        .map(([h, list]) => [`${pad(h)}:00-${pad((h + 1) % 24)}:00`, list]);
    const days = start && end ? daysBetween(start, end).map(ymd) : [];
    const byDay = new Map(days.map((d) => [d, []]));
    for (const o of inPeriod) (byDay.get(orderDay(o)) ?? byDay.set(orderDay(o), []).get(orderDay(o))).push(o);
    const byWeek = new Map();
    days.forEach((d, i) => {
        const key = `Week ${Math.floor(i / 7) + 1}`;
        if (!byWeek.has(key)) byWeek.set(key, []);
        byWeek.get(key).push(...byDay.get(d));
    });
    const byMonth = new Map();
    for (const d of days) if (!byMonth.has(d.slice(0, 7))) byMonth.set(d.slice(0, 7), []);
    for (const o of inPeriod) (byMonth.get(orderDay(o).slice(0, 7)) ?? byMonth.set(orderDay(o).slice(0, 7), []).get(orderDay(o).slice(0, 7))).push(o);
    return {
        totalOrders: inPeriod.length,
        totalSales: sumOf(inPeriod, billOf),
        customerTypeWise: slots(groupBy(inPeriod, (o) => o.customerType || 'OTHERS')),
        paymentMethodWise: slots(groupBy(inPeriod, (o) => o.paymentMethod || 'OTHER')),
        clockTimeWise: slots(byHour),
        dayWise: slots(byDay),
        weekWise: slots(byWeek),
        monthWise: slots(byMonth),
        startDate: startText,
        endDate: endText,
    };
}

function productRows(state, lines, startText, endText) {
    const rows = new Map();
    for (const { line } of lines) {
        const key = `${line.productId}$$${line.variantId ?? ''}`;
        const product = productOf(state, line);
        const variant = variantOf(product, line);
        const row = rows.get(key) ?? {
            productId: num(line.productId), variantId: num(line.variantId), product, variant,
            soldCount: 0, currentStock: num((variant ?? product)?.currentStockCount),
            startDate: startText, endDate: endText, productWiseSale: 0,
        };
        row.soldCount = money(row.soldCount + (num(line.quantity) ?? 0));
        row.productWiseSale = money(row.productWiseSale + lineSale(line));
        rows.set(key, row);
    }
    return [...rows.values()];
}

function categoryRows(state, lines) {
    const byCategory = groupBy(lines, ({ line }) => categoryIdOf(state, line));
    return [...byCategory].map(([categoryId, list]) => {
        const category = (state.categories ?? []).find((c) => c.id === categoryId);
        const byProduct = groupBy(list, ({ line }) => Number(line.productId));
        const products = [...byProduct].map(([id, entries]) => {
            const first = entries[0].line;
            const units = entries.reduce((s, { line }) => s + (num(line.quantity) ?? 0), 0);
            return {
                id, name: productOf(state, first)?.name ?? first.productName ?? first.name ?? '',
                quantity: entries.length, unit: num(first.unit) ?? 1, unitName: first.unitName ?? null,
                unitSold: String(money(units)), price: num(first.price) ?? 0,
                discount: sumOf(entries, ({ line }) => lineDiscount(line)),
                tax: sumOf(entries, ({ line }) => num(line.tax)), total: sumOf(entries, ({ line }) => lineSale(line)),
            };
        });
        return {
            categoryId, categoryName: category?.name ?? 'Uncategorised', quantity: list.length,
            totalUnitSold: sumOf(list, ({ line }) => num(line.quantity)), unitName: null,
            totalSales: sumOf(list, ({ line }) => lineSale(line)), totalTax: sumOf(list, ({ line }) => num(line.tax)),
            totalDiscount: sumOf(list, ({ line }) => lineDiscount(line)), products,
        };
    });
}

// A sold line's name as the product sales show it: the catalogue's product (and variant), else the line's.
function saleName(state, line) {
    const product = productOf(state, line);
    const variant = variantOf(product, line);
    const name = product?.name ?? line.productName ?? line.name ?? '';
    const variantName = variant?.name ?? line.variantName;
    return variantName ? `${name} - ${variantName}` : name;
}

// What a bill brought in by method: each part of a split under its own method, else the amount collected under
// the bill's method (all of it: what it collected beyond the bill paid an earlier due or is an advance); a credit
// bill brought in nothing. What the bill still leaves owing (its total less what was collected and written off)
// is counted under "CREDIT": an unpaid bill is no cash in the drawer.
function collectedOf(o) {
    const parts = Array.isArray(o.paymentSplit) && o.paymentSplit.length
        ? o.paymentSplit.map((p) => ({ method: p.paymentMethod ?? p.method ?? p.name, amount: num(p.amount) ?? 0 }))
            .filter((p) => p.method && Math.abs(p.amount) >= 0.005)
        : lower(o.paymentMethod) === 'credit' ? []
            : [{ method: o.paymentMethod || 'OTHER', amount: num(o.amountCollected) ?? 0 }].filter((p) => Math.abs(p.amount) >= 0.005);
    const collected = parts.reduce((s, p) => s + p.amount, 0);
    const owing = money(Math.max(0, billOf(o) - Math.max(0, collected)));
    return { parts, collected: money(collected), owing };
}

// The dues a store's customers paid on the days start..end outside any bill (the Contacts screen's payments).
function duesCollected(state, storeId, startText, endText) {
    const customers = new Set((state.customers ?? []).filter((c) => String(c.storeId) === String(storeId)).map((c) => c.id));
    return (state.customerDues ?? []).filter((d) => d.orderId == null && customers.has(d.customerId)
        && (num(d.amount) ?? 0) < 0 && inRange(dayText(d.forDate, d.createdAt), startText, endText))
        .map((d) => ({ method: d.paymentMethod || 'CASH', amount: money(-num(d.amount)) }));
}

function zReport(state, all, startText, endText, storeId) {
    const period = all.filter((o) => inRange(orderDay(o), startText, endText));
    const bills = period.filter((o) => !isCancelled(o)).sort((a, b) => Number(a.id) - Number(b.id));
    const cancelled = period.filter(isCancelled);
    const lines = bills.flatMap(linesOf);
    const gross = sumOf(lines, (l) => (num(l.price) ?? 0) * measureOf(l));
    const itemsDiscount = sumOf(lines, lineDiscount);
    const ordersDiscount = sumOf(bills, (o) => num(o.discount));
    const tax = sumOf(bills, (o) => num(o.totalTax) ?? num(o.tax));
    const taxable = sumOf(lines.filter((l) => (num(l.taxRate) ?? 0) > 0), (l) => lineSale(l) - (num(l.tax) ?? 0));
    const grand = sumOf(bills, billOf);
    const rates = groupBy(lines.filter((l) => (num(l.taxRate) ?? 0) > 0), (l) => num(l.taxRate));
    const billNos = bills.map((o) => o.billNo).filter(Boolean);
    const complimentary = bills.filter((o) => lower(o.paymentMethod) === 'complimentary');
    const dueIn = duesCollected(state, storeId, startText, endText);
    const paymentMode = new Map();
    const add = (method, amount) => paymentMode.set(method, money((paymentMode.get(method) ?? 0) + amount));
    for (const o of bills) {
        const c = collectedOf(o);
        for (const p of c.parts) add(p.method, p.amount);
        if (c.owing > 0) add('CREDIT', c.owing);
    }
    for (const d of dueIn) add(d.method, d.amount);
    const dueInTotal = sumOf(dueIn, (d) => d.amount);
    return {
        billingSuccess: {
            orderCount: bills.length,
            invoiceRange: billNos.length ? `${billNos[0]} - ${billNos[billNos.length - 1]}` : 'N/A',
            grossSales: gross, itemsDiscount, ordersDiscount, taxableValue: taxable,
            netSales: money(gross - itemsDiscount - ordersDiscount),
            // Each bill's halves as it was billed (their sum is its tax), else half of its tax.
            cgst: sumOf(bills, (o) => num(o.cgstAmount) ?? (num(o.totalTax) ?? num(o.tax) ?? 0) / 2),
            sgst: sumOf(bills, (o) => num(o.sgstAmount) ?? (num(o.totalTax) ?? num(o.tax) ?? 0) / 2), igst: 0,
            tableCharges: sumOf(bills, (o) => num(o.tableCharges)),
            otherCharges: sumOf(bills, (o) => num(o.totalOtherCharges)),
            roundOff: sumOf(bills, (o) => num(o.roundOff)),
            waivedOff: sumOf(bills, (o) => num(o.waivedOff)),
            grandTotal: grand,
            // Every rupee taken in the period: the bills' payments and the dues paid outside a bill.
            amountCollected: money(sumOf(bills, (o) => collectedOf(o).collected) + dueInTotal),
            // From what the bill carries (the app sends no collected-due figure of its own), and the dues paid
            // outside a bill.
            previousDueCollected: money(sumOf(bills, (o) => num(o.previousDueCollected) ?? beyondTheBill(o).due) + dueInTotal),
            advanceCollected: sumOf(bills, (o) => num(o.advanceCollected) ?? beyondTheBill(o).advance),
            taxableTurnover: taxable,
            totalTurnover: grand,
        },
        fieldExplanations: {
            grossSales: 'Sales before discounts and taxes', netSales: 'Gross sales less all discounts',
            roundOff: 'Sum of the round-off of every bill',
        },
        gstRateSummary: [...rates].sort((a, b) => a[0] - b[0]).map(([rate, list]) => {
            const value = sumOf(list, (l) => num(l.tax));
            return { rate, taxableValue: sumOf(list, (l) => lineSale(l) - (num(l.tax) ?? 0)),
                cgst: money(value / 2), sgst: money(value / 2), igst: 0, taxValue: value };
        }),
        orderType: Object.fromEntries([...groupBy(bills, (o) => o.customerType || 'OTHERS')].map(([k, l]) => [k, sumOf(l, billOf)])),
        paymentMode: Object.fromEntries(paymentMode),
        productWiseSale: [...groupBy(lines, (l) => `${l.productId}$$${l.variantId ?? ''}`)].map(([, list]) => ({
            name: saleName(state, list[0]),
            quantitySold: money(list.reduce((s, l) => s + (num(l.quantity) ?? 0), 0)),
            totalSales: sumOf(list, lineSale),
        })),
        billingCancel: { orderCount: cancelled.length, amount: sumOf(cancelled, billOf) },
        complimentaryOrders: { count: complimentary.length, amount: sumOf(complimentary, billOf) },
        salesReturnOrders: { count: 0, amount: 0 },
        reportStartDate: startText,
        reportEndDate: endText,
        reportGeneratedAt: new Date().toISOString(),
    };
}

// ---- the kept day figures ------------------------------------------------------------------------

// The server keeps each store's sold and cancelled bills per day as they are written (`lib/order-book.js`): what
// the day's summary, the Z-report and the month figures add, each part under its own key, with the first
// holder of a key where a reply lists keys in the order they first appear (by creation for the summary, by
// bill for the Z-report). The replies below read the days they cover; `totalSalesSummary` and `zReport` above
// are the same figures in a pass over the orders.
const book = require('../order-book');
const K = '\u0000';
const salesBook = book.ledger('sales', {
    storeOf: (o) => String(o.storeId),
    dayOf: orderDay,
    contribute: (o, c, seq) => {
        const bill = billOf(o);
        if (isCancelled(o)) return c.sum('cancelled', bill);
        const at = [String(o.createdAt), seq];
        const id = [Number(o.id), seq];
        c.sum('sale', bill);
        c.first('at', at);
        const type = o.customerType || 'OTHERS';
        const method = o.paymentMethod || 'OTHER';
        c.sum(`ct${K}${type}`, bill);
        c.first(`ct${K}${type}`, at);
        c.sum(`pm${K}${method}`, bill);
        c.first(`pm${K}${method}`, at);
        c.sum(`h${K}${localHour(o)}`, bill);
        // The Z-report's parts of the bill.
        if (o.billNo) {
            c.first('bill<', id, o.billNo);
            c.last('bill>', id, o.billNo);
        }
        c.sum(`ot${K}${type}`, bill);
        c.first(`ot${K}${type}`, id);
        linesOf(o).forEach((l, i) => {
            c.sum('gross', (num(l.price) ?? 0) * measureOf(l));
            c.sum('itemsDiscount', lineDiscount(l));
            if ((num(l.taxRate) ?? 0) > 0) {
                const value = lineSale(l) - (num(l.tax) ?? 0);
                c.sum('taxable', value);
                c.sum(`rt${K}${num(l.taxRate)}`, num(l.tax) ?? 0);
                c.sum(`rv${K}${num(l.taxRate)}`, value);
            }
            const key = `${l.productId}$$${l.variantId ?? ''}`;
            c.sum(`pq${K}${key}`, num(l.quantity) ?? 0);
            c.sum(`ps${K}${key}`, lineSale(l));
            c.first(`p${K}${key}`, [Number(o.id), seq, i], l);
        });
        const halfTax = (num(o.totalTax) ?? num(o.tax) ?? 0) / 2;
        c.sum('ordersDiscount', num(o.discount) ?? 0);
        c.sum('cgst', num(o.cgstAmount) ?? halfTax);
        c.sum('sgst', num(o.sgstAmount) ?? halfTax);
        c.sum('tableCharges', num(o.tableCharges) ?? 0);
        c.sum('otherCharges', num(o.totalOtherCharges) ?? 0);
        c.sum('roundOff', num(o.roundOff) ?? 0);
        c.sum('waivedOff', num(o.waivedOff) ?? 0);
        if (lower(o.paymentMethod) === 'complimentary') c.sum('complimentary', bill);
        const paid = collectedOf(o);
        paid.parts.forEach((p, j) => {
            c.sum(`pay${K}${p.method}`, p.amount);
            c.first(`pay${K}${p.method}`, [Number(o.id), seq, j]);
        });
        if (paid.owing > 0) {
            c.sum(`pay${K}CREDIT`, paid.owing);
            c.first(`pay${K}CREDIT`, [Number(o.id), seq, paid.parts.length]);
        }
        c.sum('collected', paid.collected);
        c.sum('previousDueCollected', num(o.previousDueCollected) ?? beyondTheBill(o).due);
        c.sum('advanceCollected', num(o.advanceCollected) ?? beyondTheBill(o).advance);
    },
});

// The keys of a kind (`prefix`) the figures hold, in the order their first holders rank.
function keysInOrder(v, prefix) {
    const start = `${prefix}${K}`;
    return [...v.ends].filter(([key]) => key.startsWith(start)).sort((a, b) => rankOrder(a[1].rank, b[1].rank))
        .map(([key, e]) => ({ name: key.slice(start.length), first: e }));
}
function rankOrder(a, b) {
    for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}
function keysOf(v, prefix) {
    const start = `${prefix}${K}`;
    return [...v.sums.keys()].filter((key) => key.startsWith(start)).map((key) => key.slice(start.length));
}

// The store's sold bills of the days start..end: their count and sum.
function keptSales(state, storeId, startText, endText) {
    const total = new book.Sum();
    for (const [d, b] of book.of(state).days[salesBook.at].get(String(storeId)) ?? [])
        if (inRange(d, startText, endText) && b.sums.has('sale')) total.merge(b.sums.get('sale'));
    return { sale: money(total.value), saleCount: total.n };
}

// `totalSalesSummary` from the kept days.
function keptSummary(state, storeId, startText, endText) {
    const k = book.of(state);
    const within = (d) => inRange(d, startText, endText);
    const v = k.over(salesBook, storeId, within);
    const tallyOf = (sum) => ({ count: sum?.n ?? 0, total: money(sum?.value ?? 0) });
    const group = (prefix) => Object.fromEntries(keysInOrder(v, prefix).map(({ name }) => [name, tallyOf(v.sums.get(`${prefix}${K}${name}`))]));
    // The period's days with a sale, each with its first sale.
    const sold = [];
    for (const [d, b] of k.days[salesBook.at].get(String(storeId)) ?? [])
        if (within(d) && b.sums.has('sale')) sold.push({ day: d, sum: b.sums.get('sale'), first: k.fresh(b, 'at', b.ends.get('at')).rank });
    sold.sort((a, b) => rankOrder(a.first, b.first));
    const start = parseDay(startText);
    const end = parseDay(endText);
    const days = start && end ? daysBetween(start, end).map(ymd) : [];
    const byDay = new Map(days.map((d) => [d, new book.Sum()]));
    for (const x of sold) (byDay.get(x.day) ?? byDay.set(x.day, new book.Sum()).get(x.day)).merge(x.sum);
    const byWeek = new Map();
    days.forEach((d, i) => {
        const key = `Week ${Math.floor(i / 7) + 1}`;
        if (!byWeek.has(key)) byWeek.set(key, new book.Sum());
        byWeek.get(key).merge(byDay.get(d));
    });
    const byMonth = new Map();
    for (const d of days) if (!byMonth.has(d.slice(0, 7))) byMonth.set(d.slice(0, 7), new book.Sum());
    for (const x of sold) (byMonth.get(x.day.slice(0, 7)) ?? byMonth.set(x.day.slice(0, 7), new book.Sum()).get(x.day.slice(0, 7))).merge(x.sum);
    const tallies = (map) => Object.fromEntries([...map].map(([key, sum]) => [key, tallyOf(sum)]));
    const hours = keysOf(v, 'h').map(Number).sort((a, b) => a - b);
    return {
        totalOrders: v.count('sale'),
        totalSales: money(v.value('sale')),
        customerTypeWise: group('ct'),
        paymentMethodWise: group('pm'),
        clockTimeWise: Object.fromEntries(hours.map((h) => [`${pad(h)}:00-${pad((h + 1) % 24)}:00`, tallyOf(v.sums.get(`h${K}${h}`))])),
        dayWise: tallies(byDay),
        weekWise: tallies(byWeek),
        monthWise: tallies(byMonth),
        startDate: startText,
        endDate: endText,
    };
}

// `zReport` from the kept days.
function keptZReport(state, storeId, startText, endText) {
    const v = book.of(state).over(salesBook, storeId, (d) => inRange(d, startText, endText));
    const total = (key) => money(v.value(key));
    const firstBill = v.ends.get('bill<');
    const lastBill = v.ends.get('bill>');
    const gross = total('gross');
    const itemsDiscount = total('itemsDiscount');
    const ordersDiscount = total('ordersDiscount');
    const taxable = total('taxable');
    const grand = total('sale');
    const dueIn = duesCollected(state, storeId, startText, endText);
    const paymentMode = new Map(keysInOrder(v, 'pay').map(({ name }) => [name, total(`pay${K}${name}`)]));
    for (const d of dueIn) paymentMode.set(d.method, money((paymentMode.get(d.method) ?? 0) + d.amount));
    const dueInTotal = sumOf(dueIn, (d) => d.amount);
    return {
        billingSuccess: {
            orderCount: v.count('sale'),
            invoiceRange: firstBill ? `${firstBill.payload} - ${lastBill.payload}` : 'N/A',
            grossSales: gross, itemsDiscount, ordersDiscount, taxableValue: taxable,
            netSales: money(gross - itemsDiscount - ordersDiscount),
            cgst: total('cgst'), sgst: total('sgst'), igst: 0,
            tableCharges: total('tableCharges'), otherCharges: total('otherCharges'), roundOff: total('roundOff'),
            waivedOff: total('waivedOff'), grandTotal: grand,
            amountCollected: money(total('collected') + dueInTotal),
            previousDueCollected: money(total('previousDueCollected') + dueInTotal),
            advanceCollected: total('advanceCollected'),
            taxableTurnover: taxable,
            totalTurnover: grand,
        },
        fieldExplanations: {
            grossSales: 'Sales before discounts and taxes', netSales: 'Gross sales less all discounts',
            roundOff: 'Sum of the round-off of every bill',
        },
        gstRateSummary: keysOf(v, 'rt').map(Number).sort((a, b) => a - b).map((rate) => {
            const value = total(`rt${K}${rate}`);
            return { rate, taxableValue: total(`rv${K}${rate}`), cgst: money(value / 2), sgst: money(value / 2), igst: 0, taxValue: value };
        }),
        orderType: Object.fromEntries(keysInOrder(v, 'ot').map(({ name }) => [name, total(`ot${K}${name}`)])),
        paymentMode: Object.fromEntries(paymentMode),
        productWiseSale: keysInOrder(v, 'p').map(({ name, first }) => ({
            name: saleName(state, first.payload), quantitySold: total(`pq${K}${name}`), totalSales: total(`ps${K}${name}`),
        })),
        billingCancel: { orderCount: v.count('cancelled'), amount: total('cancelled') },
        complimentaryOrders: { count: v.count('complimentary'), amount: total('complimentary') },
        salesReturnOrders: { count: 0, amount: 0 },
        reportStartDate: startText,
        reportEndDate: endText,
        reportGeneratedAt: new Date().toISOString(),
    };
}

const unfiltered = (f) => !f.customerTypes.length && !f.paymentMethods.length && !f.categoryIds.length && !f.productKeys.length;

// The customers of the store with an amount to collect (the sum of their ledger, positive).
function dues(state, storeId) {
    const owing = (state.customers ?? []).filter((c) => String(c.storeId) === String(storeId) && !c.deletedAt)
        .map((c) => money((state.customerDues ?? []).filter((d) => d.customerId === c.id)
            .reduce((s, d) => s + (num(d.amount) ?? 0), 0)))
        .filter((due) => due > 0);
    return { totalDueAmount: sumOf(owing, (d) => d), customerWithDueCount: owing.length };
}

function page(list, query, size) {
    const at = Math.max(1, Number.parseInt(query.page ?? '1', 10) || 1);
    const per = Math.max(1, Number.parseInt(query.pageSize ?? String(size), 10) || size);
    return list.slice((at - 1) * per, at * per);
}

// ---- routes --------------------------------------------------------------------------------------

function register(router, { state }) {
    const auth = { auth: true };
    // The handler runs once the store is the user's; `book` holds its sold orders, expenses and purchases.
    const storeRoute = (handler) => (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const f = filtersOf(ctx.query);
        const storeId = ctx.query.storeId;
        // The pass over the store's records is made only for a reply that reads it.
        let book = null;
        return handler(ctx, { storeId, f, get book() {
            book ??= { orders: salesOf(state, storeId, f), expenses: expensesOf(state, storeId), purchases: purchasesOf(state, storeId) };
            return book;
        } });
    };

    router.get('/api/sales/getHomeData', storeRoute((ctx, { storeId, book }) => {
        const today = periodFigures(book, ymd(dayFrom(0)), ymd(dayFrom(0)));
        const yesterday = periodFigures(book, ymd(dayFrom(-1)), ymd(dayFrom(-1)));
        return ok({
            yesterdaySale: yesterday.sale, todaySale: today.sale, ...dues(state, storeId),
            yesterdaySaleCount: yesterday.saleCount, todaySaleCount: today.saleCount,
        }, 'Home data fetched');
    }), auth);

    router.get('/api/sales/getPaymentCategory', storeRoute((ctx, { book }) => {
        const from = ctx.query.startDate;
        const to = ctx.query.endDate || from;
        const methods = new Map();
        for (const o of book.orders.filter((x) => inRange(orderDay(x), from, to)))
            for (const m of tilesOf(o)) methods.set(m.method, money((methods.get(m.method) ?? 0) + m.amount));
        const paymentsData = [...methods].map(([name, amount]) => ({ name, amount }));
        return ok({ from, to, totalAmountCollected: sumOf(paymentsData, (p) => p.amount), paymentsData }, 'Payment categories fetched');
    }), auth);

    router.get('/api/sales/getSalesData', storeRoute((ctx, { book }) =>
        ok(salesData(book, ctx.query.startDate, ctx.query.endDate), 'Sales data fetched')), auth);

    router.get('/api/sales/getSalesDataByMonthsNumber', storeRoute((ctx, r) => ok({
        monthWiseSales: twelveMonths(dayFrom(0)).map((first) => {
            const f = unfiltered(r.f) ? keptSales(state, r.storeId, ymd(first), ymd(monthEnd(first)))
                : periodFigures(r.book, ymd(first), ymd(monthEnd(first)));
            return { month: MONTHS[first.getMonth()], sale: f.sale, count: f.saleCount };
        }),
    }, 'Sales fetched')), auth);

    router.get('/api/sales/getSalesDataByWeekDays', storeRoute((ctx, { book }) => ok({
        weekDayWiseSales: [-6, -5, -4, -3, -2, -1, 0].map((offset) => {
            const d = dayFrom(offset);
            const f = periodFigures(book, ymd(d), ymd(d));
            return { weekDay: WEEK_DAYS[d.getDay()], date: ymd(d), sale: f.sale, count: f.saleCount };
        }),
    }, 'Sales fetched')), auth);

    router.get('/api/sales/calculateProductWiseQuantitySoldToday', storeRoute((ctx, { f, book }) => {
        const { startDate, endDate } = ctx.query;
        const orders = book.orders.filter((o) => inRange(orderDay(o), startDate, endDate));
        const rows = productRows(state, soldLines(state, orders, f), startDate, endDate);
        return ok({ productData: page(rows, ctx.query, 300), totalSales: sumOf(rows, (r) => r.productWiseSale) },
            'Product sales fetched');
    }), auth);

    router.get('/api/sales/getSalesByCategory', storeRoute((ctx, { f, book }) => {
        const { startDate, endDate } = ctx.query;
        const orders = book.orders.filter((o) => inRange(orderDay(o), startDate, endDate));
        return ok(categoryRows(state, soldLines(state, orders, f)), 'Category sales fetched');
    }), auth);

    router.get('/api/sales/getTotalSalesSummary', storeRoute((ctx, r) =>
        ok(unfiltered(r.f) ? keptSummary(state, r.storeId, ctx.query.startDate, ctx.query.endDate)
            : totalSalesSummary(r.book.orders, ctx.query.startDate, ctx.query.endDate), 'Sales summary fetched')), auth);

    router.get('/api/sales/generateZReportJson', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        return ok(keptZReport(state, ctx.query.storeId, ctx.query.startDate, ctx.query.endDate), 'Z-report generated');
    }, auth);

    router.get('/api/sales/getAllReportTypes', (ctx) =>
        scope.store(ctx, state, ctx.query.storeId) ?? ok(state.reportTypes, 'Report types fetched'), auth);

    router.get('/api/sales/getExcelReports', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        const { startDate, endDate, reportTypes } = ctx.query;
        if (parseDay(startDate) > parseDay(endDate)) return fail(400, 'startDate must not be after endDate');
        return ok(`reports/${encodeURIComponent(reportTypes)}-${startDate}-${endDate}.xlsx`, 'Report downloading in process');
    }, auth);

    router.get('/api/sales/getDailyReportSettings', (ctx) =>
        scope.store(ctx, state, ctx.query.storeId) ?? ok(state.dailyReportSettings[ctx.query.storeId] ?? null,
            'Daily report settings fetched'), auth);

    router.post('/api/sales/upsertDailyReportSettings', (ctx) => {
        const b = ctx.body ?? {};
        const refused = scope.store(ctx, state, b.storeId);
        if (refused) return refused;
        state.dailyReportSettings[b.storeId] = {
            storeId: b.storeId, enabled: b.enabled === true, time: b.time,
            reportTypes: b.reportTypes, channels: b.channels, emails: b.emails, mobileNumbers: b.mobileNumbers,
            reportAutoDailyIncludeExcel: b.reportAutoDailyIncludeExcel === true,
        };
        return ok(state.dailyReportSettings[b.storeId], 'Daily report settings saved');
    }, auth);

    // The orders a staff member created (the server records the creator's name), newest first, by day.
    router.get('/api/staff/getOrdersByAssignStaffId', (ctx) => {
        const { staffId, startDate, endDate } = ctx.query;
        const member = (state.staff ?? []).find((s) => String(s.id) === staffId && !s.deletedAt);
        if (!member || !scope.storeIds(ctx, state).has(String(member.storeId))) return fail(404, 'Staff not found');
        const orders = storeOrders(state, member.storeId)
            .filter((o) => o.createdByName === member.name && inRange(orderDay(o), startDate || null, endDate || null))
            .sort((a, b) => String(b.createdAt).localeCompare(String(a.createdAt)));
        const at = Math.max(1, Number.parseInt(ctx.query.page ?? '1', 10) || 1);
        const totalPages = Math.max(1, Math.ceil(orders.length / STAFF_PAGE_SIZE));
        const days = {};
        for (const o of orders.slice((at - 1) * STAFF_PAGE_SIZE, at * STAFF_PAGE_SIZE)) (days[orderDay(o)] ??= []).push(o);
        return ok({
            totalItems: orders.length, data: days, totalPages, currentPage: at,
            nextPage: at < totalPages ? String(at + 1) : null,
            totalSalesResult: sumOf(orders.filter((o) => !isCancelled(o)), billOf).toFixed(2),
        }, 'Orders fetched successfully');
    }, auth);
}

// What counts as a sale, for other modules' figures (the order list's summary) to agree with these.
module.exports = { register, seed, sales: { isCancelled, orderDay, billOf, storeOrders },
    pass: { salesOf, filtersOf, totalSalesSummary, zReport, periodFigures, expensesOf, purchasesOf } };
