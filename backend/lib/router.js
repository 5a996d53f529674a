'use strict';
// Method + path routing with ":name" segments.
//
//   router.post('/api/auth/sendOtp', handler);
//   router.get('/api/product/:id', handler, { auth: true });
//
// A handler receives the request context ({method, path, query, params, headers, body, bodyText,
// session}) and returns {status, body} (body is sent as JSON) or {status, text, headers}.

function compile(pattern) {
    const names = [];
    const source = pattern
        .split('/')
        .map((segment) => {
            if (segment.startsWith(':')) {
                names.push(segment.slice(1));
                return '([^/]+)';
            }
            return segment.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
        })
        .join('/');
    return { regex: new RegExp(`^${source}/?$`), names };
}

class Router {
    constructor() {
        this.routes = [];
    }

    add(method, pattern, handler, options = {}) {
        this.routes.push({ method: method.toUpperCase(), pattern, handler, options, ...compile(pattern) });
        return this;
    }

    get(pattern, handler, options) { return this.add('GET', pattern, handler, options); }
    post(pattern, handler, options) { return this.add('POST', pattern, handler, options); }
    put(pattern, handler, options) { return this.add('PUT', pattern, handler, options); }
    patch(pattern, handler, options) { return this.add('PATCH', pattern, handler, options); }
    delete(pattern, handler, options) { return this.add('DELETE', pattern, handler, options); }

    // {route, params} for a match; {allowed: [...]} when only the method differs; null otherwise.
    match(method, path) {
        const allowed = [];
        for (const route of this.routes) {
            const found = route.regex.exec(path);
            if (!found) continue;
            if (route.method !== method.toUpperCase()) {
                allowed.push(route.method);
                continue;
            }
            const params = {};
            route.names.forEach((name, i) => {
                params[name] = decodeURIComponent(found[i + 1]);
            });
            return { route, params };
        }
        return allowed.length ? { allowed } : null;
    }
}

module.exports = { Router };
