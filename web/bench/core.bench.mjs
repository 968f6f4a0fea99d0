// The WebAssembly core against the native one on the same runs: the
// largest count at level 1, every species and type at random, seed 1; and
// the page's Foundry actors of that cast: the core's export, then the zip
// the page makes of it.
//   node web/bench/core.bench.mjs        (after scripts/web and scripts/build)
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, openSync, closeSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { createRequire } from 'node:module';
import { loadCore, cliPath } from '../tests/support/core.mjs';

const fflate = createRequire(import.meta.url)('fflate');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const controls = { level: 0, species: 0, type: 0, mostlyHumans: false, noShamansOrSavages: false };

function timeWasm(core, count, repeats) {
  const whole = [];
  const generation = [];
  for (let i = 0; i < repeats; ++i) {
    let start = performance.now();
    const run = core.generate('1', String(count), controls);
    whole.push(performance.now() - start);
    if (run.made !== count) throw new Error('the run made the wrong number of sheets');
    // The same run again, the core alone: the count text and seed are still
    // in the module, and the text stays there.
    start = performance.now();
    core.module._npcgen_generate(0, 0, 0, 0, 0, 0);
    generation.push(performance.now() - start);
  }
  core.module._npcgen_release();
  return { whole: median(whole), generation: median(generation) };
}

// The native core's run of the same options, from its benchmark program.
function nativeCoreRun() {
  const bench = join(cliPath, '..', 'bench', 'core_bench');
  if (!existsSync(bench)) return null;
  const report = JSON.parse(execFileSync(bench, ['--benchmark_filter=BM_CoreRun/1$', '--benchmark_format=json',
    '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true']));
  return report.benchmarks.find((row) => row.aggregate_name === 'median').real_time;
}

function nativeProgram(count, repeats) {
  const times = [];
  const devNull = openSync('/dev/null', 'w');
  try {
    for (let i = 0; i < repeats; ++i) {
      const start = performance.now();
      spawnSync(cliPath, ['--print', '-n', String(count), '--seed', '1'], { stdio: ['ignore', devNull, 'inherit'] });
      times.push(performance.now() - start);
    }
  } finally {
    closeSync(devNull);
  }
  return median(times);
}

const core = await loadCore();
for (const [count, repeats] of [[20, 500], [1000, 30]]) {
  const wasm = timeWasm(core, count, repeats);
  console.log(`WebAssembly, count ${count}: core ${wasm.generation.toFixed(3)} ms, with the text as a JavaScript string ${wasm.whole.toFixed(3)} ms`);
}
const wasm = timeWasm(core, 32767, 7);
const native = nativeCoreRun();
const program = nativeProgram(32767, 5);
console.log(`WebAssembly, count 32767: core ${wasm.generation.toFixed(1)} ms, with the text as a JavaScript string ${wasm.whole.toFixed(1)} ms`);
if (native !== null) {
  console.log(`native core (core_bench BM_CoreRun/1): ${native.toFixed(1)} ms; WebAssembly / native: ${(wasm.generation / native).toFixed(2)}`);
}
console.log(`native program (npcgen --print -n 32767 --seed 1 > /dev/null, start-up included): ${program.toFixed(1)} ms`);

// The page's "Foundry actors" download of the largest cast: its text read
// and written as one actor file each by the core, then zipped as the page
// zips them.
const largest = core.generate('1', '32767', controls).text;
const exports = [];
const zips = [];
let zipBytes = 0;
for (let i = 0; i < 3; ++i) {
  let start = performance.now();
  const exported = core.exportText(largest, 'foundry');
  exports.push(performance.now() - start);
  const entries = {};
  for (const file of exported.files) entries[file.name] = file.bytes;
  start = performance.now();
  zipBytes = fflate.zipSync(entries, { level: 6 }).length;
  zips.push(performance.now() - start);
}
core.module._npcgen_release();
console.log(`WebAssembly, Foundry actors of count 32767: export ${median(exports).toFixed(0)} ms `
  + `(${(median(exports) / wasm.generation).toFixed(1)} x generating), zip ${median(zips).toFixed(0)} ms, ${zipBytes} bytes`);
