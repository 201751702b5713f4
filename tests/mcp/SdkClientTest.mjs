// wintree-dump --serve driven by the protocol's own client library for
// Node.js, a client that no one here wrote: it starts the server through
// its stdio transport (under Wine), goes through the lifecycle, lists and
// calls tools, and closes the server's standard input, as an agent host does.
//
// node SdkClientTest.mjs WINE64 PROGRAMS_FOLDER NODE_MODULES_FOLDER

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import test from 'node:test';
import { pathToFileURL } from 'node:url';

const [wine, programs, modules] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const load = async (name) => import(pathToFileURL(require.resolve(name)).href);
const { Client } = await load('@modelcontextprotocol/sdk/client/index.js');
const { StdioClientTransport } = await load('@modelcontextprotocol/sdk/client/stdio.js');

const dump = path.join(programs, 'wintree-dump.exe');

// The command line's JSON for the same question.
function commandLine(...args) {
    return JSON.parse(execFileSync(wine, [dump, '--json', ...args], { encoding: 'utf8', env: process.env }));
}

// The node of the document whose handle is `handle`.
function nodeOf(nodes, handle) {
    for (const node of nodes) {
        if (node.handle === handle) return node;
        const below = nodeOf(node.children ?? [], handle);
        if (below) return below;
    }
    return null;
}

function matchOf(nodes) {
    for (const node of nodes) {
        if (node.match) return node;
        const below = matchOf(node.children ?? []);
        if (below) return below;
    }
    return null;
}

test('the protocol\'s own client speaks to wintree-dump --serve', async () => {
    const fixture = spawn(wine, [path.join(programs, 'wintree_fixture.exe')], { stdio: 'ignore', env: process.env });
    const transport = new StdioClientTransport({ command: wine, args: [dump, '--serve'], env: process.env, stderr: 'inherit' });
    const client = new Client({ name: 'wintree-test', version: '1.0.0' });
    try {
        await client.connect(transport);
        assert.equal(client.getServerVersion().name, 'wintree');

        const { tools } = await client.listTools();
        assert.deepEqual(tools.map((tool) => tool.name),
            ['tree', 'details', 'find', 'at', 'by_program', 'messages', 'wait', 'act', 'undo', 'changes', 'capture']);
        for (const tool of tools) {
            assert.equal(tool.inputSchema.type, 'object');
            assert.equal(tool.annotations.readOnlyHint, !['act', 'undo'].includes(tool.name));
        }

        // The fixture's grandchild, as soon as it exists.
        const waited = await client.callTool({ name: 'wait', arguments: { query: 'grandchild', seconds: 60 } });
        assert.equal(waited.isError, false);
        const handle = matchOf(waited.structuredContent.roots).handle;

        const details = await client.callTool({ name: 'details', arguments: { window: handle } });
        assert.equal(details.isError, false);
        const asked = nodeOf(commandLine('--details', '--window', String(handle)).roots, handle);
        assert.deepEqual(details.structuredContent.details, asked.details);
        assert.equal(details.content[0].type, 'text');

        const tree = await client.callTool({ name: 'tree', arguments: { window: `0x${handle.toString(16)}` } });
        assert.deepEqual(tree.structuredContent, commandLine('--window', String(handle)));

        // A failure of the tool is a result; arguments that do not fit are an error of the protocol.
        const gone = await client.callTool({ name: 'details', arguments: { window: '0x7FFF0' } });
        assert.equal(gone.isError, true);
        await assert.rejects(client.callTool({ name: 'tree', arguments: { depth: 'deep' } }),
            (error) => error.code === -32602 && /^depth: /.test(error.message.replace(/^MCP error -32602: /, '')));
        await client.ping();

        // The server ends by itself, with exit code 0, once its standard input ends.
        const ended = new Promise((resolve) => transport._process.once('exit', (code, signal) => resolve({ code, signal })));
        await client.close();
        assert.deepEqual(await ended, { code: 0, signal: null });
    } finally {
        fixture.kill();
    }
});
