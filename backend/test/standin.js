'use strict';
// A stand-in of the tests' own on free loopback ports, started before a file's tests and stopped after them.
//
//   const standIn = useStandIn();   // standIn.base: "http://127.0.0.1:<port>" once the tests run

const { before, after } = require('node:test');
const { spawn } = require('node:child_process');
const path = require('node:path');

function startStandIn(args = []) {
    const server = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--rest-port', '0', '--socket-port', '0', ...args],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    server.stderr.resume();
    return new Promise((resolve, reject) => {
        let out = '';
        server.stdout.on('data', (chunk) => {
            out += chunk;
            const line = out.split('\n').find((l) => l.includes('"listening"'));
            if (line) resolve({ server, base: `http://127.0.0.1:${JSON.parse(line).restPort}` });
        });
        server.once('exit', (code) => reject(new Error(`stand-in exited with ${code}`)));
    });
}

function useStandIn(args) {
    const standIn = { base: null, server: null };
    before(async () => Object.assign(standIn, await startStandIn(args)));
    after(() => standIn.server?.kill());
    return standIn;
}

module.exports = { startStandIn, useStandIn };
