'use strict';
// Expenses, expense categories and insights; the store's bank accounts and the bank directory.
const { t, nullable } = require('../schema');
const { query } = require('./shared/records');

const text = nullable(t.str);
const expense = t.obj({
    id: t.int, name: text, note: text, amount: t.int, expenseCategoryId: nullable(t.int), type: t.enum('DEBIT', 'CREDIT'),
    status: text, storeId: t.uuid, image: t.any, expenseAddedOn: t.str, createdAt: t.str, createdByName: text,
    editedByName: text, updatedAt: text, deletedAt: t.any,
}, { required: ['id', 'amount', 'storeId', 'expenseAddedOn', 'createdAt'] });

const category = t.obj({
    expenseCategoryId: t.int, name: t.str, status: text, storeId: t.uuid, createdAt: text, updatedAt: text, deletedAt: t.any,
    totalAmount: t.num, count: t.int,
}, { required: ['expenseCategoryId', 'name', 'storeId'] });

const expenseBody = t.obj({
    name: t.str, amount: t.num, note: t.str, expenseCategoryId: t.int, type: t.enum('DEBIT'), storeId: t.uuid,
    expenseAddedOn: t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$' }),
}, { required: ['name', 'amount', 'note', 'expenseCategoryId', 'type', 'storeId', 'expenseAddedOn'], closed: true });

const bank = t.obj({
    id: t.int, accountNo: t.str, ifsc: t.str, isVerified: nullable(t.bool), bankname: text, bankId: text, storeId: t.uuid,
    createdAt: t.str, updatedAt: t.str, deletedAt: text,
}, { required: ['id', 'accountNo', 'ifsc', 'storeId', 'createdAt', 'updatedAt'] });

const bankFields = { bankName: text, accountNo: t.text({ pattern: '^\\d+$' }), ifsc: t.nonEmpty, storeId: t.uuid };
const num = t.num;

const periodQuery = { storeId: t.uuid, period: query.period, startDate: query.dayOrEmpty, endDate: query.dayOrEmpty };

module.exports = {
    'GET /api/expense/getExpenseDateWise': {
        op: 'getExpense',
        query: t.obj({
            // The sort dialog asks for page 0: the server answers its first page.
            page: t.text({ pattern: '^(0|[1-9]\\d*)$' }), pageSize: query.page, ...periodQuery,
            expenseMoreThan: query.numOrEmpty, expenseLowerThan: query.numOrEmpty, sortingId: t.text({ pattern: '^[1-4]$' }),
            expenseCategoryId: query.intOrEmpty, keyword: t.str,
        }, { required: ['page', 'pageSize', 'storeId'], closed: true }),
        data: t.obj({
            currentPage: t.int, totalPages: t.int,
            data: t.obj({}, { extra: { additionalProperties: t.arr(expense) } }),
            dateWiseTotal: t.obj({}, { extra: { additionalProperties: t.obj({ amount: num }, { required: ['amount'] }) } }),
            todayTotalExpense: num, lastDayExpense: num, totalExpenseForPeriod: num,
        }, { required: ['currentPage', 'totalPages', 'data', 'dateWiseTotal', 'todayTotalExpense'] }),
    },
    'GET /api/expense/getExpenseCategoryWise': {
        op: 'getExpenseCategories',
        query: t.obj({ page: query.page, pageSize: query.page, storeId: t.uuid }, { required: ['storeId'], closed: true }),
        data: t.arr(category),
    },
    'GET /api/expense/insights': {
        op: 'getExpenseInsights',
        query: t.obj(periodQuery, { required: ['storeId'], closed: true }),
        data: t.obj({
            summary: t.obj({ totalTransactions: t.int, totalAmount: num, averageExpense: num, highestExpense: num,
                lowestExpense: num, medianExpense: num }),
            trends: t.arr(t.obj({ date: t.str, amount: num, count: t.int, averageAmount: num })),
            categoryBreakdown: t.arr(t.obj({ categoryId: t.int, categoryName: t.str, totalAmount: num, percentage: num })),
            comparison: t.any, topExpenses: t.any, spendingPatterns: t.any,
        }, { required: ['summary'] }),
    },
    'POST /api/expense': { op: 'addExpense', body: expenseBody, data: expense },
    'PUT /api/expense/:id': { op: 'editExpense', body: expenseBody, data: expense },
    'DELETE /api/expense/:id': { op: 'deleteExpense', body: t.null, data: t.null },
    'POST /api/expenseCategory': {
        op: 'addExpenseCategory',
        body: t.obj({ name: t.str, storeId: t.uuid }, { required: ['name', 'storeId'], closed: true }),
        data: category,
    },
    'PUT /api/expenseCategory/:id': {
        op: 'editExpenseCategory',
        body: t.obj({ name: t.str }, { required: ['name'], closed: true }),
        data: category,
    },
    'DELETE /api/expenseCategory/:id': { op: 'deleteExpenseCategory', body: t.null, data: t.null },
    'GET /api/banks/getAllBanks': {
        op: 'getAllBanks',
        query: t.obj({}, { closed: true }),
        data: t.arr(t.obj({ id: t.int, bankName: text, logoUrl: text }, { required: ['id'] })),
    },
    'GET /api/banks/getBanksByStoreId': {
        op: 'getBanksByStoreId',
        query: t.obj({ storeId: t.uuid }, { required: ['storeId'], closed: true }),
        data: t.arr(bank),
    },
    'POST /api/banks/addBank': {
        op: 'addBank',
        body: t.obj(bankFields, { required: ['bankName', 'accountNo', 'ifsc', 'storeId'], closed: true }),
        data: bank,
    },
    'PUT /api/banks/editBank': {
        op: 'editBank',
        body: t.obj({ id: t.text({ pattern: '^\\d+$' }), ...bankFields }, { required: ['id', 'bankName', 'accountNo', 'ifsc', 'storeId'], closed: true }),
        data: bank,
    },
};
