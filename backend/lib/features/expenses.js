'use strict';
// Expenses, expense categories and their insights, and the store's bank accounts with the bank directory.

const { ok, fail } = require('../http');
const { STORE_ID } = require('../demo');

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

function objectBody(ctx) {
    const body = ctx.body;
    return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function register(router, { state }) {
    const auth = { auth: true };
    const now = () => new Date().toISOString();
    const dayOf = (e) => String(e.expenseAddedOn || '').slice(0, 10);
    const storeOf = (ctx) => ctx.query.storeId || STORE_ID;

    router.get('/api/expense/getExpenseDateWise', (ctx) => {
        const storeId = storeOf(ctx);
        const keyword = String(ctx.query.keyword || '').toLowerCase();
        const categoryId = ctx.query.expenseCategoryId ? Number(ctx.query.expenseCategoryId) : null;
        const list = state.expenses.filter((e) => e.storeId === storeId && !e.deletedAt
            && (!keyword || String(e.name).toLowerCase().includes(keyword))
            && (categoryId === null || e.expenseCategoryId === categoryId));
        const data = {};
        const dateWiseTotal = {};
        for (const e of list) {
            const d = dayOf(e);
            (data[d] = data[d] || []).push(e);
            dateWiseTotal[d] = { amount: (dateWiseTotal[d] ? dateWiseTotal[d].amount : 0) + e.amount };
        }
        const today = new Date().toISOString().slice(0, 10);
        const total = list.reduce((s, e) => s + e.amount, 0);
        return ok({
            currentPage: Number(ctx.query.page || 1), totalPages: 1, data, dateWiseTotal,
            todayTotalExpense: dateWiseTotal[today] ? dateWiseTotal[today].amount : 0,
            lastDayExpense: 0, totalExpenseForPeriod: total,
        }, 'success');
    }, auth);

    router.get('/api/expense/getExpenseCategoryWise', (ctx) => {
        const storeId = storeOf(ctx);
        const live = state.expenses.filter((e) => e.storeId === storeId && !e.deletedAt);
        const data = state.expenseCategories.filter((c) => c.storeId === storeId && !c.deletedAt).map((c) => {
            const of = live.filter((e) => e.expenseCategoryId === c.expenseCategoryId);
            return { ...c, totalAmount: of.reduce((s, e) => s + e.amount, 0), count: of.length };
        });
        return { status: 200, body: { status: true, message: 'success', totalExpense: live.reduce((s, e) => s + e.amount, 0), data } };
    }, auth);

    router.get('/api/expense/insights', (ctx) => {
        const live = state.expenses.filter((e) => e.storeId === storeOf(ctx) && !e.deletedAt);
        const total = live.reduce((s, e) => s + e.amount, 0);
        const amounts = live.map((e) => e.amount);
        return ok({
            summary: { totalTransactions: live.length, totalAmount: total, averageExpense: live.length ? total / live.length : 0,
                       highestExpense: amounts.length ? Math.max(...amounts) : 0, lowestExpense: amounts.length ? Math.min(...amounts) : 0,
                       medianExpense: 0 },
            trends: [], categoryBreakdown: state.expenseCategories.map((c) => {
                const of = live.filter((e) => e.expenseCategoryId === c.expenseCategoryId);
                const sum = of.reduce((s, e) => s + e.amount, 0);
                return { categoryId: c.expenseCategoryId, categoryName: c.name, totalAmount: sum,
                         percentage: total ? (sum * 100) / total : 0, transactionCount: of.length, averageAmount: of.length ? sum / of.length : 0 };
            }),
            comparison: null, topExpenses: [], spendingPatterns: null,
        }, 'success');
    }, auth);

    router.post('/api/expense', (ctx) => {
        const body = objectBody(ctx);
        if (typeof body.amount !== 'number') return fail(400, 'Amount is required');
        const e = { id: state.nextId('expenses'), name: body.name ?? null, note: body.note ?? null, amount: Math.round(body.amount),
                    expenseCategoryId: body.expenseCategoryId || null, type: body.type || 'DEBIT', status: 'ACTIVE',
                    storeId: body.storeId || STORE_ID, image: null, expenseAddedOn: body.expenseAddedOn, createdAt: now(),
                    updatedAt: now(), deletedAt: null };
        state.expenses.push(e);
        return ok(e, 'Expense Added Successfully');
    }, auth);

    router.put('/api/expense/:id', (ctx) => {
        const e = state.expenses.find((x) => x.id === Number(ctx.params.id));
        if (!e) return fail(404, 'Expense not found');
        const body = objectBody(ctx);
        Object.assign(e, { name: body.name ?? e.name, note: body.note ?? e.note, amount: Math.round(body.amount ?? e.amount),
                           expenseCategoryId: body.expenseCategoryId ?? e.expenseCategoryId, expenseAddedOn: body.expenseAddedOn ?? e.expenseAddedOn,
                           updatedAt: now() });
        return ok(e, 'Expense Updated');
    }, auth);

    router.delete('/api/expense/:id', (ctx) => {
        const e = state.expenses.find((x) => x.id === Number(ctx.params.id));
        if (!e) return fail(404, 'Expense not found');
        e.deletedAt = now();
        return ok(null, 'Expense deleted');
    }, auth);

    router.post('/api/expenseCategory', (ctx) => {
        const body = objectBody(ctx);
        if (!body.name) return fail(400, 'Name is required');
        const c = { expenseCategoryId: state.nextId('expenseCategories'), name: body.name, status: 'ACTIVE', storeId: body.storeId || STORE_ID,
                    createdAt: now(), updatedAt: now(), deletedAt: null };
        state.expenseCategories.push(c);
        return ok(c, 'Expense Category Added');
    }, auth);

    router.put('/api/expenseCategory/:id', (ctx) => {
        const c = state.expenseCategories.find((x) => x.expenseCategoryId === Number(ctx.params.id));
        if (!c) return fail(404, 'Category not found');
        c.name = objectBody(ctx).name ?? c.name;
        return ok(c, 'Category updated');
    }, auth);

    router.delete('/api/expenseCategory/:id', (ctx) => {
        const c = state.expenseCategories.find((x) => x.expenseCategoryId === Number(ctx.params.id));
        if (!c) return fail(404, 'Category not found');
        c.deletedAt = now();
        return ok(null, 'Category deleted');
    }, auth);

    router.get('/api/banks/getAllBanks', () => ok(state.bankDirectory, 'Banks'));

    router.get('/api/banks/getBanksByStoreId', (ctx) => ok(state.ownerBanks.filter((b) => b.storeId === storeOf(ctx)), 'Banks'), auth);

    router.post('/api/banks/addBank', (ctx) => {
        const body = objectBody(ctx);
        if (!body.accountNo || !body.ifsc) return fail(400, 'Account number and IFSC are required');
        const b = { id: state.nextId('ownerBanks'), accountNo: String(body.accountNo), ifsc: String(body.ifsc), isVerified: false,
                    bankname: body.bankName ?? null, bankId: null, storeId: body.storeId || STORE_ID, createdAt: now(), updatedAt: now(), deletedAt: null };
        state.ownerBanks.push(b);
        return ok(b, 'Bank added');
    }, auth);

    router.put('/api/banks/editBank', (ctx) => {
        const body = objectBody(ctx);
        const b = state.ownerBanks.find((x) => String(x.id) === String(body.id));
        if (!b) return fail(404, 'Bank not found');
        Object.assign(b, { accountNo: String(body.accountNo ?? b.accountNo), ifsc: String(body.ifsc ?? b.ifsc),
                           bankname: body.bankName ?? b.bankname, updatedAt: now() });
        return ok(b, 'Bank updated');
    }, auth);
}

module.exports = { register, seed };
