'use strict';
// Expenses, expense categories and their insights, and the store's bank accounts with the bank directory.
// Bodies and queries are the contract's (contracts/expenses.js); every store and record must be the session's.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');
const scope = require('../scope');
const { periodDays } = require('../period');

const CREATED = '2024-04-01T09:30:00.000Z';

function seed() {
    const day = new Date().toISOString().slice(0, 10);
    return {
        expenseCategories: [
            { expenseCategoryId: 1, name: 'Rent', status: 'ACTIVE', storeId: STORE_ID, createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
            { expenseCategoryId: 2, name: 'Electricity', status: 'ACTIVE', storeId: STORE_ID, createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
            { expenseCategoryId: 3, name: 'Tea', status: 'ACTIVE', storeId: STORE_ID, createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
        ],
        expenses: [
            { id: 1, name: 'Rent', note: 'April rent', amount: 12000, expenseCategoryId: 1, type: 'DEBIT', status: 'ACTIVE',
              storeId: STORE_ID, image: null, expenseAddedOn: `${day} 10:00:00`, createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
            { id: 2, name: 'Tea', note: 'Staff tea', amount: 150, expenseCategoryId: 3, type: 'DEBIT', status: 'ACTIVE',
              storeId: STORE_ID, image: null, expenseAddedOn: `${day} 16:30:00`, createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
        ],
        bankDirectory: [
            { id: 1, bankName: 'State Bank of India', logoUrl: null },
            { id: 2, bankName: 'HDFC Bank', logoUrl: null },
            { id: 3, bankName: 'ICICI Bank', logoUrl: null },
        ],
        ownerBanks: [
            { id: 1, accountNo: '123456789012', ifsc: 'SBIN0001234', isVerified: false, bankname: 'State Bank of India',
              bankId: '1', storeId: STORE_ID, createdAt: CREATED, updatedAt: CREATED, deletedAt: null },
        ],
    };
}

function register(router, { state }) {
    const auth = { auth: true };
    const now = () => new Date().toISOString();
    const dayOf = (e) => String(e.expenseAddedOn || '').slice(0, 10);
    const num = (text) => (text === undefined || text === '' ? null : Number(text));
    const liveOf = (storeId) => state.expenses.filter((e) => e.storeId === storeId && !e.deletedAt);
    const inDays = (list, days) => (days ? list.filter((e) => dayOf(e) >= days[0] && dayOf(e) <= days[1]) : list);
    const categoryOf = (storeId, id) => state.expenseCategories.find((c) => c.expenseCategoryId === id && c.storeId === storeId && !c.deletedAt);
    const SORTS = {
        1: (a, b) => String(b.expenseAddedOn).localeCompare(String(a.expenseAddedOn)),
        2: (a, b) => String(a.expenseAddedOn).localeCompare(String(b.expenseAddedOn)),
        3: (a, b) => b.amount - a.amount,
        4: (a, b) => a.amount - b.amount,
    };

    router.get('/api/expense/getExpenseDateWise', (ctx) => {
        const q = ctx.query;
        const refused = scope.store(ctx, state, q.storeId);
        if (refused) return refused;
        const keyword = String(q.keyword || '').toLowerCase();
        const categoryId = num(q.expenseCategoryId);
        const more = num(q.expenseMoreThan);
        const less = num(q.expenseLowerThan);
        const live = liveOf(q.storeId);
        const list = inDays(live, periodDays(q.period, q.startDate, q.endDate))
            .filter((e) => (!keyword || String(e.name).toLowerCase().includes(keyword) || String(e.note ?? '').toLowerCase().includes(keyword))
                && (categoryId === null || e.expenseCategoryId === categoryId)
                && (more === null || e.amount > more) && (less === null || e.amount < less))
            .sort(SORTS[q.sortingId] ?? SORTS[1]);
        // Page 0 (the sort dialog's) is the first page, and the reply says so.
        const page = Math.max(1, Number(q.page || 1));
        const size = Number(q.pageSize || 50);
        const data = {};
        const dateWiseTotal = {};
        for (const e of list.slice((page - 1) * size, page * size)) {
            const d = dayOf(e);
            (data[d] = data[d] || []).push(e);
        }
        for (const e of list) {
            const d = dayOf(e);
            dateWiseTotal[d] = { amount: (dateWiseTotal[d] ? dateWiseTotal[d].amount : 0) + e.amount };
        }
        const sumOn = (days) => inDays(live, days).reduce((s, e) => s + e.amount, 0);
        return ok({
            currentPage: page, totalPages: Math.max(1, Math.ceil(list.length / size)), data, dateWiseTotal,
            todayTotalExpense: sumOn(periodDays('today')), lastDayExpense: sumOn(periodDays('yesterday')),
            totalExpenseForPeriod: list.reduce((s, e) => s + e.amount, 0),
        }, 'success');
    }, auth);

    router.get('/api/expense/getExpenseCategoryWise', (ctx) => {
        const storeId = ctx.query.storeId;
        const refused = scope.store(ctx, state, storeId);
        if (refused) return refused;
        const live = liveOf(storeId);
        const data = state.expenseCategories.filter((c) => c.storeId === storeId && !c.deletedAt).map((c) => {
            const of = live.filter((e) => e.expenseCategoryId === c.expenseCategoryId);
            return { ...c, totalAmount: of.reduce((s, e) => s + e.amount, 0), count: of.length };
        });
        return { status: 200, body: { status: true, message: 'success', totalExpense: live.reduce((s, e) => s + e.amount, 0), data } };
    }, auth);

    router.get('/api/expense/insights', (ctx) => {
        const q = ctx.query;
        const refused = scope.store(ctx, state, q.storeId);
        if (refused) return refused;
        const live = inDays(liveOf(q.storeId), periodDays(q.period, q.startDate, q.endDate));
        const total = live.reduce((s, e) => s + e.amount, 0);
        const amounts = live.map((e) => e.amount).sort((a, b) => a - b);
        const mid = Math.floor(amounts.length / 2);
        const median = !amounts.length ? 0 : amounts.length % 2 ? amounts[mid] : (amounts[mid - 1] + amounts[mid]) / 2;
        const days = [...new Set(live.map(dayOf))].sort();
        const categories = state.expenseCategories.filter((c) => c.storeId === q.storeId && !c.deletedAt);
        return ok({
            summary: { totalTransactions: live.length, totalAmount: total, averageExpense: live.length ? total / live.length : 0,
                       highestExpense: amounts.length ? amounts[amounts.length - 1] : 0, lowestExpense: amounts.length ? amounts[0] : 0,
                       medianExpense: median },
            trends: days.map((d) => {
                const of = live.filter((e) => dayOf(e) === d);
                const sum = of.reduce((s, e) => s + e.amount, 0);
                return { date: d, amount: sum, count: of.length, averageAmount: sum / of.length, categories: categories
                    .map((c) => ({ categoryId: c.expenseCategoryId, categoryName: c.name,
                        amount: of.filter((e) => e.expenseCategoryId === c.expenseCategoryId).reduce((s, e) => s + e.amount, 0) }))
                    .filter((c) => c.amount > 0) };
            }),
            categoryBreakdown: categories.map((c) => {
                const of = live.filter((e) => e.expenseCategoryId === c.expenseCategoryId);
                const sum = of.reduce((s, e) => s + e.amount, 0);
                return { categoryId: c.expenseCategoryId, categoryName: c.name, totalAmount: sum,
                         percentage: total ? (sum * 100) / total : 0, transactionCount: of.length, averageAmount: of.length ? sum / of.length : 0 };
            }),
            comparison: null,
            topExpenses: [...live].sort((a, b) => b.amount - a.amount).slice(0, 5)
                .map((e) => ({ id: e.id, name: e.name, amount: e.amount, date: dayOf(e), categoryName: categoryOf(q.storeId, e.expenseCategoryId)?.name ?? null })),
            spendingPatterns: null,
        }, 'success');
    }, auth);

    const expenseOf = (ctx) => scope.record(ctx, state, state.expenses.find((x) => x.id === Number(ctx.params.id)), 'Expense');
    // A category the body names (0: none) must be one of the store's.
    const categoryIdOf = (body) => body.expenseCategoryId || null;
    const badCategory = (body) => (categoryIdOf(body) !== null && !categoryOf(body.storeId, categoryIdOf(body))
        ? fail(404, 'Expense category not found') : null);

    router.post('/api/expense', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId) ?? badCategory(body);
        if (refused) return refused;
        const e = { id: state.nextId('expenses'), name: body.name, note: body.note ?? null, amount: Math.round(body.amount),
                    expenseCategoryId: categoryIdOf(body), type: body.type, status: 'ACTIVE',
                    storeId: body.storeId, image: null, expenseAddedOn: body.expenseAddedOn, createdAt: now(),
                    updatedAt: now(), deletedAt: null };
        state.expenses.push(e);
        return ok(e, 'Expense Added Successfully');
    }, { auth: true, bodyStatus: true });

    router.put('/api/expense/:id', (ctx) => {
        const found = expenseOf(ctx);
        if (found.reply) return found.reply;
        const e = found.record;
        const body = ctx.body;
        if (body.storeId !== e.storeId) return fail(400, 'The expense belongs to another store');
        const refused = badCategory(body);
        if (refused) return refused;
        Object.assign(e, { name: body.name, note: body.note ?? null, amount: Math.round(body.amount),
                           expenseCategoryId: categoryIdOf(body), expenseAddedOn: body.expenseAddedOn, updatedAt: now() });
        return ok(e, 'Expense Updated');
    }, auth);

    router.delete('/api/expense/:id', (ctx) => {
        const found = expenseOf(ctx);
        if (found.reply) return found.reply;
        found.record.deletedAt = now();
        return ok(null, 'Expense deleted');
    }, auth);

    const categoryById = (ctx) => scope.record(ctx, state,
        state.expenseCategories.find((x) => x.expenseCategoryId === Number(ctx.params.id)), 'Category');

    router.post('/api/expenseCategory', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const name = body.name.trim();
        if (!name) return fail(400, 'Name is required');
        const taken = state.expenseCategories.some((c) => c.storeId === body.storeId && !c.deletedAt && c.name.toLowerCase() === name.toLowerCase());
        if (taken) return fail(409, 'Category already exists');
        const id = state.expenseCategories.reduce((m, c) => Math.max(m, c.expenseCategoryId), 0) + 1;
        const c = { expenseCategoryId: id, name, status: 'ACTIVE', storeId: body.storeId,
                    createdAt: now(), updatedAt: now(), deletedAt: null };
        state.expenseCategories.push(c);
        return ok(c, 'Expense Category Added');
    }, auth);

    router.put('/api/expenseCategory/:id', (ctx) => {
        const found = categoryById(ctx);
        if (found.reply) return found.reply;
        const name = ctx.body.name.trim();
        if (!name) return fail(400, 'Name is required');
        Object.assign(found.record, { name, updatedAt: now() });
        return ok(found.record, 'Category updated');
    }, auth);

    router.delete('/api/expenseCategory/:id', (ctx) => {
        const found = categoryById(ctx);
        if (found.reply) return found.reply;
        found.record.deletedAt = now();
        return ok(null, 'Category deleted');
    }, auth);

    router.get('/api/banks/getAllBanks', () => ok(state.bankDirectory, 'Banks'), { bodyStatus: true });

    router.get('/api/banks/getBanksByStoreId', (ctx) => {
        const refused = scope.store(ctx, state, ctx.query.storeId);
        if (refused) return refused;
        return ok(state.ownerBanks.filter((b) => b.storeId === ctx.query.storeId && !b.deletedAt), 'Banks');
    }, { auth: true, bodyStatus: true });

    const bankFields = (body) => {
        const known = state.bankDirectory.find((b) => b.bankName === body.bankName);
        return { accountNo: body.accountNo, ifsc: body.ifsc, bankname: body.bankName ?? null, bankId: known ? String(known.id) : null };
    };

    router.post('/api/banks/addBank', (ctx) => {
        const body = ctx.body;
        const refused = scope.store(ctx, state, body.storeId);
        if (refused) return refused;
        const fields = bankFields(body);
        const b = { id: state.nextId('ownerBanks'), ...fields, isVerified: false, storeId: body.storeId,
                    createdAt: now(), updatedAt: now(), deletedAt: null };
        state.ownerBanks.push(b);
        return ok(b, 'Bank added');
    }, auth);

    router.put('/api/banks/editBank', (ctx) => {
        const body = ctx.body;
        const found = scope.record(ctx, state, state.ownerBanks.find((x) => String(x.id) === body.id), 'Bank');
        if (found.reply) return found.reply;
        if (body.storeId !== found.record.storeId) return fail(400, 'The bank account belongs to another store');
        const fields = bankFields(body);
        Object.assign(found.record, fields, { updatedAt: now() });
        return ok(found.record, 'Bank updated');
    }, auth);
}

module.exports = { register, seed };
