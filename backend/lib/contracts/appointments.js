'use strict';
// Appointments of a service store: bookings by status, one booking, booking, edits, status changes, deletes
// and the dashboard figures.
const { t, nullable } = require('../schema');

const TYPES = ['IN_STORE', 'PICKUP', 'DELIVERY', 'HOME_VISIT', 'CONSULTATION'];
const STATUSES = ['pending', 'scheduled', 'completed', 'canceled', 'missed'];
const text = nullable(t.str);
const day = t.text({ pattern: '^\\d{4}-\\d{2}-\\d{2}$' });
const dayOrEmpty = t.text({ pattern: '^(\\d{4}-\\d{2}-\\d{2})?$' });
const clock = t.text({ pattern: '^([01]\\d|2[0-3]):[0-5]\\d$' });

// One booked line, as the booking and its edit write it.
const item = t.obj({
    name: t.str, productId: t.int, variantId: nullable(t.int), quantity: { type: 'integer', minimum: 0, maximum: 2147483647 },
    price: t.num, discount: t.num, discountType: t.str, tax: t.num, remark: text, taxId: text, taxRate: t.num, hsn: text,
    unitName: text, unit: t.num, unitId: text, addons: t.arr(t.obj({})), batchId: nullable(t.int), batchNumber: text,
    serialNumbers: nullable(t.arr(t.str)),
}, { required: ['name', 'productId', 'quantity', 'price'], closed: true });
const split = t.obj({ paymentMethod: t.nonEmpty, amount: t.num, remarks: nullable(t.str) }, { required: ['paymentMethod', 'amount'], closed: true });

// The booking body; the edit has the same keys but "storeId".
const bookingKeys = {
    customerName: t.text({ pattern: '\\S.*\\S' }),
    customerMobile: t.text({ pattern: '^[1-9]\\d{9}$' }),
    birthday: t.str,
    gstNumber: t.str,
    discount: t.num,
    otherCharges: t.arr(t.any, { maxItems: 0 }),
    appointmentDate: day,
    appointmentStartTime: clock,
    appointmentEndTime: clock,
    productItems: t.arr(item),
    paymentMode: t.str,
    paymentSplit: t.arr(split),
    bookingAmount: t.text({ pattern: '^(\\d+(\\.\\d+)?)?$' }),
    assignedStaffId: t.int,
    assignedStaffName: t.str,
    attachmentUrls: t.arr(t.nonEmpty),
    description: t.str,
    appointmentType: t.enum(...TYPES),
    addressLine1: t.str,
    addressLine2: t.str,
    city: t.str,
    state: t.str,
    pincode: t.str,
    country: t.str,
    latitude: nullable(t.num),
    longitude: nullable(t.num),
};
const bookingRequired = ['customerName', 'customerMobile', 'appointmentDate', 'appointmentStartTime', 'productItems',
    'appointmentType'];

const customer = t.obj({
    id: t.any, name: text, email: text, mobile: text, storeId: text, createdAt: t.dateTime, updatedAt: t.dateTime,
    deletedAt: nullable(t.dateTime),
}, { required: ['createdAt', 'updatedAt'] });
const address = t.obj({
    id: nullable(t.int), customer_name: text, address: text, address_2: text, city: text, pincode: text, state: text,
    country: text, isDefault: nullable(t.bool), createdAt: t.dateTime, updatedAt: t.dateTime, deletedAt: nullable(t.dateTime),
}, { required: ['createdAt', 'updatedAt'] });
const appointment = t.obj({
    id: t.any, storeId: text, appointmentType: t.enum(...TYPES), appointmentDate: text, appointmentStartTime: text,
    appointmentEndTime: text, status: t.enum(...STATUSES), description: text, duration: nullable(t.int),
    bookingAmount: nullable(t.numLike), paymentStatus: text, paymentMode: text, bookedbyName: text, bookedbyId: nullable(t.int),
    assignedStaffName: text, assignedStaffId: nullable(t.int), referenceId: t.nonEmpty, createdAt: text, updatedAt: text,
    deletedAt: text, walkin_customer: customer, shippingAddress: nullable(address),
    subTotal: nullable(t.numLike), grandTotal: nullable(t.numLike),
}, { required: ['id', 'storeId', 'status', 'referenceId', 'walkin_customer'] });

const range = { storeId: t.nonEmpty, startDate: dayOrEmpty, endDate: dayOrEmpty };
const money = t.text({ pattern: '^-?\\d+\\.\\d{2}$' });

module.exports = {
    'GET /api/appointment/getAll': {
        op: 'getAllBooking',
        query: t.obj({ ...range, myAppointment: t.enum(''), status: t.enum(...STATUSES), keyword: t.str },
            { required: ['storeId', 'status'], closed: true }),
        data: t.arr(appointment),
    },
    'GET /api/appointment/getAppointmentDetails': {
        op: 'getBookingByRefId',
        query: t.obj({ referenceId: t.nonEmpty }, { required: ['referenceId'], closed: true }),
        data: appointment,
    },
    'PUT /api/appointment/changeStatus/:id': {
        op: 'changeStatus',
        body: t.obj({ status: t.enum(...STATUSES) }, { required: ['status'], closed: true }),
        data: appointment,
    },
    'PUT /api/appointment/edit/:id': {
        op: 'editBooking',
        body: t.obj(bookingKeys, { required: bookingRequired, closed: true }),
        data: appointment,
    },
    'DELETE /api/appointment/delete/:id': { op: 'deleteBooking', body: t.null, data: t.null },
    'POST /api/appointment/book': {
        op: 'createBooking',
        body: t.obj({ storeId: t.nonEmpty, ...bookingKeys }, { required: ['storeId', ...bookingRequired], closed: true }),
        data: appointment,
    },
    'GET /api/appointment/dashboard/stats': {
        op: 'getAppointmentStats',
        query: t.obj(range, { required: ['storeId'], closed: true }),
        data: t.obj({ gbv: money, collected: money, outstanding: money, tax: money, discounts: money },
            { required: ['gbv', 'collected', 'outstanding'] }),
    },
    'GET /api/appointment/dashboard/analytics': {
        op: 'getAppointmentAnalytics',
        query: t.obj(range, { required: ['storeId'], closed: true }),
        data: t.obj({ conversionFunnel: t.obj({}), summary: t.obj({}), paymentDonutChart: t.arr(t.obj({})),
            staffUtilization: t.arr(t.obj({})), period: t.obj({}) }, { required: ['conversionFunnel', 'summary'] }),
    },
};
