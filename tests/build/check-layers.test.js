'use strict';
// scripts/check-layers on small trees: each kind of violation found, the baseline's new and stale lines.

const { test } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const script = path.resolve(__dirname, '..', '..', 'scripts', 'check-layers');
const TIERS = '0: core\n1: net\n2: *\n3: app\n';
const VM = 'class X { Q_OBJECT QML_ELEMENT };\n';

function tree(files, baseline, tiers = TIERS) {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'layers-'));
    fs.mkdirSync(path.join(root, 'scripts', 'layers'), { recursive: true });
    fs.writeFileSync(path.join(root, 'scripts', 'layers', 'tiers.txt'), tiers);
    if (baseline !== undefined) fs.writeFileSync(path.join(root, 'scripts', 'layers', 'baseline.txt'), baseline);
    for (const [name, body] of Object.entries(files)) {
        fs.mkdirSync(path.dirname(path.join(root, 'src', name)), { recursive: true });
        fs.writeFileSync(path.join(root, 'src', name), body);
    }
    return root;
}

function check(root, ...args) {
    const run = spawnSync(process.execPath, [script, '--root', root, ...args], { encoding: 'utf8' });
    return { code: run.status, out: run.stdout };
}

const inc = (...targets) => targets.map((t) => `#include "${t}"\n`).join('');

test('a clean tree passes', () => {
    const root = tree({
        'core/Json.h': '', 'net/Http.h': inc('core/Json.h'), 'cart/Cart.h': inc('net/Http.h'),
        'cart/CartView.h': VM + inc('cart/Cart.h'), 'app/Main.cpp': inc('cart/CartView.h'),
    });
    assert.deepStrictEqual(check(root), { code: 0, out: 'check-layers: 0 known (0 tier, 0 view model, 0 cycle), 0 new, 0 stale\n' });
});

test('each kind of violation is named', () => {
    const cases = [
        [{ 'core/A.h': inc('net/B.h'), 'net/B.h': '' }, 'tier: core/A.h includes net/B.h'],
        [{ 'cart/A.cpp': inc('app/Boot.h'), 'app/Boot.h': '' }, 'tier: cart/A.cpp includes app/Boot.h'],
        [{ 'cart/A.cpp': inc('orders/OrderView.h'), 'orders/OrderView.h': VM }, 'view model: cart/A.cpp includes orders/OrderView.h'],
        [{ 'cart/A.h': inc('orders/B.h'), 'orders/B.h': inc('cart/A.h') }, 'cycle: cart orders'],
    ];
    for (const [files, line] of cases) {
        const { code, out } = check(tree(files));
        assert.strictEqual(code, 1, line);
        assert.match(out, new RegExp(`^new violation: ${line}$`, 'm'));
    }
});

test('a QML type of a lower tier serves every folder', () => {
    assert.strictEqual(check(tree({ 'core/Strings.h': VM, 'cart/A.cpp': inc('core/Strings.h') })).code, 0);
});

test('view-model code may use services of other folders without forming a cycle', () => {
    const root = tree({ 'cart/A.h': inc('orders/B.h'), 'orders/B.h': '', 'orders/View.h': VM, 'orders/View.cpp': inc('orders/View.h', 'cart/A.h') });
    assert.strictEqual(check(root).code, 0);
});

test('a section file of a view model is view-model code; a service beside it is not', () => {
    const files = { 'cart/A.h': inc('orders/B.h'), 'orders/B.h': '', 'orders/View.h': 'class View : public QObject { Q_OBJECT QML_ELEMENT };\n' };
    const section = check(tree({ ...files, 'orders/ViewLines.cpp': inc('orders/View.h', 'cart/A.h') + 'void View::lines() {}\n' }));
    assert.strictEqual(section.code, 0, section.out);
    const service = check(tree({ ...files, 'orders/Lines.cpp': inc('orders/View.h', 'cart/A.h') + 'void Lines::lines() {}\n' }));
    assert.match(service.out, /^new violation: cycle: cart orders$/m);
});

test('the baseline holds known lines, fails on new and stale ones', () => {
    const files = { 'core/A.h': inc('net/B.h'), 'net/B.h': '' };
    assert.strictEqual(check(tree(files, 'tier: core/A.h includes net/B.h\n')).code, 0);
    const stale = check(tree({ 'core/A.h': '' }, 'tier: core/A.h includes net/B.h\n'));
    assert.strictEqual(stale.code, 1);
    assert.match(stale.out, /^stale baseline line \(remove it\): tier: core\/A.h includes net\/B.h$/m);
    const root = tree(files);
    assert.strictEqual(check(root, '--write-baseline').code, 0);
    assert.strictEqual(check(root).code, 0);
});

// A module split into subsystems: milk/<subsystem>/ are folders of their own, the files directly in milk/ its root.
const SPLIT = `${TIERS}subsystems: milk\n`;

test('a split module: its root composes the subsystems, which form no cycle and never include the root', () => {
    const clean = {
        'milk/core/Repo.h': inc('net/Http.h'), 'net/Http.h': '', 'milk/grn/Grn.h': inc('milk/core/Repo.h'),
        'milk/dispatch/Dispatch.cpp': inc('milk/grn/Grn.h', 'milk/core/Repo.h'),
        'milk/dispatch/Scanner.h': VM, 'milk/Bindings.cpp': inc('milk/grn/Grn.h', 'milk/dispatch/Scanner.h'),
        'app/Main.cpp': inc('milk/dispatch/Scanner.h'),
    };
    const ok = check(tree(clean, undefined, SPLIT));
    assert.strictEqual(ok.code, 0, ok.out);
    const cases = [
        [{ 'milk/core/Access.cpp': inc('milk/Bindings.h'), 'milk/Bindings.h': '' }, 'module: milk/core/Access.cpp includes milk/Bindings.h'],
        // every include between subsystems counts, a view model's own code too
        [{ 'milk/grn/Grn.h': inc('milk/dispatch/Dispatch.h'), 'milk/dispatch/Dispatch.h': '',
           'milk/dispatch/Scanner.h': VM, 'milk/dispatch/Scanner.cpp': inc('milk/dispatch/Scanner.h', 'milk/grn/Grn.h') },
         'cycle: milk/dispatch milk/grn'],
        [{ 'milk/grn/A.cpp': inc('milk/dispatch/Scanner.h'), 'milk/dispatch/Scanner.h': VM }, 'view model: milk/grn/A.cpp includes milk/dispatch/Scanner.h'],
        [{ 'cart/A.cpp': inc('milk/dispatch/Scanner.h'), 'milk/dispatch/Scanner.h': VM }, 'view model: cart/A.cpp includes milk/dispatch/Scanner.h'],
        [{ 'milk/core/A.h': inc('app/Boot.h'), 'app/Boot.h': '' }, 'tier: milk/core/A.h includes app/Boot.h'],
    ];
    for (const [files, line] of cases) {
        const { code, out } = check(tree(files, undefined, SPLIT));
        assert.strictEqual(code, 1, line);
        assert.match(out, new RegExp(`^new violation: ${line}$`, 'm'));
    }
    // Without the "subsystems" line the module is one folder: none of the above is seen.
    assert.strictEqual(check(tree(cases[1][0])).code, 0);
});
