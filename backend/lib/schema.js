'use strict';
// Small builders for the contracts' JSON Schemas (lib/contracts/), so a schema reads like the operation's own table.
//
//   t.obj({ storeId: t.uuid, items: t.arr(t.obj({ quantity: t.int })) }, { required: ['storeId'], closed: true })

const nullable = (schema) => ({ anyOf: [schema, { type: 'null' }] });

const t = {
    any: {},
    str: { type: 'string' },
    text: (extra = {}) => ({ type: 'string', ...extra }),
    nonEmpty: { type: 'string', minLength: 1 },
    int: { type: 'integer' },
    num: { type: 'number' },
    bool: { type: 'boolean' },
    null: { type: 'null' },
    uuid: { type: 'string', format: 'uuid' },
    date: { type: 'string', pattern: '^\\d{4}-\\d{2}-\\d{2}' },
    dateTime: { type: 'string', format: 'date-time' },
    // Texts that carry a number (query values, multipart fields, ids sent as text).
    intText: { type: 'string', pattern: '^-?\\d+$' },
    numText: { type: 'string', pattern: '^-?\\d+(\\.\\d+)?$' },
    boolText: { type: 'string', enum: ['true', 'false'] },
    // An id the server gives as a number or the client sends as text.
    id: { anyOf: [{ type: 'integer' }, { type: 'string', pattern: '^\\d+$' }] },
    // A number the client may send as text.
    numLike: { anyOf: [{ type: 'number' }, { type: 'string', pattern: '^-?\\d+(\\.\\d+)?$' }] },
    nullable,
    enum: (...values) => ({ enum: values }),
    arr: (items, extra = {}) => ({ type: 'array', items, ...extra }),
    // closed: no key beyond `props` (the operation lists every key); required: the keys that must be there.
    obj(props = {}, { required = [], closed = false, extra = {} } = {}) {
        const schema = { type: 'object', properties: props, ...extra };
        if (required.length) schema.required = required;
        if (closed) schema.additionalProperties = false;
        return schema;
    },
    oneOf: (...schemas) => ({ oneOf: schemas }),
    anyOf: (...schemas) => ({ anyOf: schemas }),
};

// A list page: the `data` many list routes answer.
t.page = (itemSchema, key = 'rows') => t.obj({ [key]: t.arr(itemSchema), count: t.int }, { required: [key] });

module.exports = { t, nullable };
