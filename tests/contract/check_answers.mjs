#!/usr/bin/env node
// The contract test (ctest: contract.answers): every answer the server suite received from the real
// server, as recorded by tests/contract/exchange_log.cpp, must be one that docs/openapi.yaml
// describes: its path and method, its status, its content type and, for JSON, its body, validated
// against the document's schema (JSON Schema 2020-12) with every `$ref` resolved in the document.
//
//   node tests/contract/check_answers.mjs --spec docs/openapi.yaml --log build/default/tests/contract-log
//
// Fails listing each mismatch (method, path, status, JSON pointer, reason, and the tests that met it).

import { createRequire } from 'node:module';
import { readFileSync, readdirSync, existsSync } from 'node:fs';
import { join } from 'node:path';

// The pinned packages live in tools/node_modules (tools/package-lock.json).
const require = createRequire(new URL('../../tools/package.json', import.meta.url));
const Ajv2020 = require('ajv/dist/2020').default;
const YAML = require('yaml');

function argument(name) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) {
    console.error(`usage: check_answers.mjs --spec docs/openapi.yaml --log DIRECTORY`);
    process.exit(2);
  }
  return process.argv[at + 1];
}

const specPath = argument('--spec');
const logDir = argument('--log');
const spec = YAML.parse(readFileSync(specPath, 'utf8'));

// ---------------------------------------------------------------- the document

const SPEC_ID = 'https://obranova.invalid/openapi.json';
const ajv = new Ajv2020({
  allErrors: true,
  strict: true,
  strictTypes: false, // `type: [integer, string]` unions are meant
  allowUnionTypes: true,
  validateFormats: false, // the answers' schemas use patterns, not formats
});
// OpenAPI's own keywords beside JSON Schema's.
for (const keyword of ['example', 'discriminator', 'xml', 'externalDocs', 'x-max-bytes', 'x-accepted-types']) {
  ajv.addKeyword({ keyword });
}
// The whole document under one address: the schemas' `#/components/...` references resolve in it.
// Its own top-level keys are not schema keywords; they are declared so that strict mode, which
// refuses unknown keywords everywhere else, accepts them at the root.
for (const keyword of Object.keys(spec)) if (!ajv.getKeyword(keyword)) ajv.addKeyword({ keyword });
ajv.addSchema(spec, SPEC_ID);

function pointerEscape(segment) {
  return segment.replaceAll('~', '~0').replaceAll('/', '~1');
}

// An object of the document and its JSON pointer, following an OpenAPI `$ref` (responses).
function resolve(node, pointer) {
  let seen = 0;
  while (node && typeof node.$ref === 'string') {
    if (!node.$ref.startsWith('#/') || ++seen > 10) throw new Error(`unsupported reference ${node.$ref} at ${pointer}`);
    pointer = node.$ref.slice(1);
    node = pointer
      .split('/')
      .slice(1)
      .map((s) => s.replaceAll('~1', '/').replaceAll('~0', '~'))
      .reduce((n, key) => (n === undefined ? undefined : n[key]), spec);
    if (node === undefined) throw new Error(`unresolved reference to ${pointer}`);
  }
  return { node, pointer };
}

const validators = new Map();
function validatorAt(pointer) {
  if (!validators.has(pointer)) validators.set(pointer, ajv.compile({ $ref: `${SPEC_ID}#${pointer}` }));
  return validators.get(pointer);
}

// Every named schema must compile, whether or not an answer uses it.
for (const name of Object.keys(spec.components?.schemas ?? {})) validatorAt(`/components/schemas/${pointerEscape(name)}`);

// Paths as patterns: `/files/{key}` matches one segment for `key`.
const METHODS = ['get', 'put', 'post', 'delete', 'options', 'head', 'patch', 'trace'];
const routes = Object.entries(spec.paths ?? {}).map(([template, item]) => ({
  template,
  item,
  literal: !template.includes('{'),
  pattern: new RegExp(
    '^' + template.split(/\{[^}]+\}/).map((part) => part.replace(/[.*+?^$()|[\]\\]/g, '\\$&')).join('[^/]+') + '$',
  ),
}));
function findRoute(path) {
  return routes.find((r) => r.literal && r.template === path) ?? routes.find((r) => !r.literal && r.pattern.test(path));
}

// Answers that may come to any request (see the document's description of `x-common-responses`).
// Each as status -> { node, pointer }, so that an answer's schema is found where it is written.
const responsesAt = (responses, pointer) =>
  Object.fromEntries(Object.entries(responses ?? {}).map(([status, node]) => [status, { node, pointer: `${pointer}/${status}` }]));
const commonOf = (group) => responsesAt(spec['x-common-responses']?.[group], `/x-common-responses/${group}`);

// ---------------------------------------------------------------- the exchanges

if (!existsSync(logDir)) {
  console.error(`contract: no exchanges recorded: ${logDir} does not exist (did the server tests run?)`);
  process.exit(1);
}
const exchanges = [];
for (const file of readdirSync(logDir).filter((f) => f.endsWith('.jsonl')).sort()) {
  const lines = readFileSync(join(logDir, file), 'utf8').split('\n');
  lines.forEach((line, i) => {
    if (!line.trim()) return;
    try {
      exchanges.push(JSON.parse(line));
    } catch (e) {
      // A test process killed halfway through a line: its exchanges are lost, not wrong.
      if (i !== lines.length - 1 && i !== lines.length - 2) throw new Error(`${file}:${i + 1}: ${e.message}`);
    }
  });
}
if (exchanges.length === 0) {
  console.error(`contract: no exchanges recorded in ${logDir}`);
  process.exit(1);
}

const mismatches = new Map(); // one entry per distinct problem, with the tests that met it
function mismatch(ex, pointer, reason) {
  const path = ex.target.split('?')[0];
  // Array positions as `*`: one entry for a field wrong in every record of a list.
  const where = pointer.replace(/\/[0-9]+(?=\/|$)/g, '/*');
  const key = `${ex.method || '(no request line)'} ${path || '(none)'} -> ${ex.status}: ${where} ${reason}`;
  if (!mismatches.has(key)) mismatches.set(key, { answers: new Set(), tests: new Set() });
  const m = mismatches.get(key);
  m.answers.add(ex);
  if (ex.test) m.tests.add(ex.test);
}

const mediaBase = (type) => (type ?? '').split(';')[0].trim().toLowerCase();
const covered = new Set();

for (const ex of exchanges) {
  const [path, query = ''] = (ex.target ?? '').split(/\?(.*)/s);
  const method = (ex.method ?? '').toUpperCase();
  const status = String(ex.status);
  // A request the HTTP library would never send may get the transport's own refusal of it.
  const raw = ex.via === 'raw';
  let candidates;
  let operation = null;
  const route = path.startsWith('/') ? findRoute(path) : undefined;
  if (!route) {
    // No path the document names (or no readable request line at all).
    candidates = { ...commonOf('any-request'), ...(raw ? commonOf('malformed-request') : {}) };
    if (path.startsWith('/')) Object.assign(candidates, commonOf('unknown-path'));
  } else {
    // HEAD is answered like GET, without the body.
    const verb = method === 'HEAD' ? 'get' : method.toLowerCase();
    operation = METHODS.includes(verb) ? route.item[verb] : undefined;
    candidates = { ...commonOf('any-request'), ...(raw ? commonOf('malformed-request') : {}) };
    if (operation) {
      covered.add(`${verb.toUpperCase()} ${route.template}`);
      Object.assign(candidates, responsesAt(operation.responses, `/paths/${pointerEscape(route.template)}/${verb}/responses`));
    } else {
      Object.assign(candidates, commonOf('other-method'));
    }
  }

  // Every query parameter sent must be one the operation declares.
  if (operation && query) {
    const declared = new Set(
      [...(route.item.parameters ?? []), ...(operation.parameters ?? [])]
        .map((p) => resolve(p, '').node)
        .filter((p) => p.in === 'query')
        .map((p) => p.name),
    );
    for (const pair of query.split('&')) {
      let name = pair.split('=')[0].replaceAll('+', ' ');
      try {
        name = decodeURIComponent(name);
      } catch {
        // kept as sent
      }
      if (name && !declared.has(name)) mismatch(ex, '(query)', `sends the query parameter "${name}", which the operation does not declare`);
    }
  }

  if (!(status in candidates)) {
    mismatch(ex, '', `status ${status} is not described for ${operation ? 'this operation' : route ? 'this path with this method' : 'this request'}`);
    continue;
  }
  const { node: response, pointer: responsePointer } = resolve(candidates[status].node, candidates[status].pointer);
  const content = response.content ?? {};
  const type = mediaBase(ex.content_type);
  if (Object.keys(content).length === 0) {
    if (ex.body || ex.body_length) mismatch(ex, '', `has a body (${type}) where the document describes none`);
    continue;
  }
  const media = Object.keys(content).find((m) => mediaBase(m) === type) ?? Object.keys(content).find((m) => m === '*/*');
  if (!media) {
    mismatch(ex, '', `content type "${ex.content_type}" is not one of ${Object.keys(content).join(', ')}`);
    continue;
  }
  // Downloads and pages: status and type only. HEAD answers carry no body.
  if (mediaBase(media) !== 'application/json' || method === 'HEAD') continue;
  if (ex.content_encoding) {
    mismatch(ex, '', `a raw answer came ${ex.content_encoding}-encoded; the recorder cannot read it`);
    continue;
  }
  let body;
  try {
    body = JSON.parse(ex.body);
  } catch (e) {
    mismatch(ex, '', `body is not JSON: ${e.message}`);
    continue;
  }
  const schemaPointer = `${responsePointer}/content/${pointerEscape(media)}/schema`;
  if (!content[media].schema) continue;
  const validate = validatorAt(schemaPointer);
  if (!validate(body)) {
    for (const err of validate.errors) {
      let pointer = err.instancePath;
      let reason = err.message;
      if (err.keyword === 'additionalProperties' || err.keyword === 'unevaluatedProperties') {
        const name = err.params.additionalProperty ?? err.params.unevaluatedProperty;
        pointer += `/${pointerEscape(name)}`;
        reason = 'is a field the document does not describe';
      } else if (err.keyword === 'required') {
        pointer += `/${pointerEscape(err.params.missingProperty)}`;
        reason = 'is missing';
      } else if (err.keyword === 'enum') {
        reason = `must be one of ${err.params.allowedValues.map((v) => JSON.stringify(v)).join(', ')}`;
      } else if (err.keyword === 'const') {
        reason = `must be ${JSON.stringify(err.params.allowedValue)}`;
      }
      mismatch(ex, pointer || '/', reason);
    }
  }
}

// ---------------------------------------------------------------- report

const operations = routes.flatMap((r) =>
  METHODS.filter((m) => r.item[m]).map((m) => `${m.toUpperCase()} ${r.template}`),
);
const uncalled = operations.filter((o) => !covered.has(o));
console.log(
  `contract: ${exchanges.length} answers checked against ${specPath}; ` +
    `${operations.length - uncalled.length} of ${operations.length} operations exercised.`,
);
if (uncalled.length) console.log(`  not exercised by the server suite: ${uncalled.join(', ')}`);

if (mismatches.size) {
  console.log(`\ncontract: ${mismatches.size} mismatch(es) between the server's answers and the document:`);
  for (const [key, { answers, tests }] of mismatches) {
    const who = [...tests].slice(0, 3).join(', ') + (tests.size > 3 ? `, and ${tests.size - 3} more` : '');
    console.log(`  ${key}\n      in ${answers.size} answer(s)${who ? ` to ${who}` : ''}`);
  }
  process.exit(1);
}
console.log('contract: every answer matches the document.');
