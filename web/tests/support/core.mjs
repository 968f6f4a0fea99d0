// Loads the WebAssembly core that scripts/web built, as the page uses it.
import { readFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';

const require = createRequire(import.meta.url);
const root = fileURLToPath(new URL('../../../', import.meta.url));

export const webDir = process.env.NPCGEN_WEB_DIR || join(root, 'build-web');
export const cliPath = process.env.NPCGEN_CLI || join(root, 'build', 'npcgen');

export async function loadCore() {
  const moduleDir = join(webDir, 'wasm', 'web');
  if (!existsSync(join(moduleDir, 'npcgen_web.wasm'))) throw new Error(`no module in ${moduleDir}: scripts/web builds it`);
  const create = require(join(moduleDir, 'npcgen_web.js'));
  const wrapCore = require(join(root, 'web', 'page', 'core_api.js'));
  const module = await create({ wasmBinary: readFileSync(join(moduleDir, 'npcgen_web.wasm')) });
  // The module too, for benchmarks that time its calls alone.
  return Object.assign(wrapCore(module), { module });
}

// What the text mode prints for these arguments, as bytes.
export function printed(args) {
  return execFileSync(cliPath, ['--print', ...args], { maxBuffer: 1 << 30 });
}

export function sha256(bytes) {
  return createHash('sha256').update(bytes).digest('hex');
}
