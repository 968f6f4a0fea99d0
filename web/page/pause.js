// Long work on the page's thread, written as a generator that yields where
// it may pause: run at once, or with a pause at each yield, in which the
// task ends and timers and input waiting meanwhile come first.
export const pause = () => new Promise((resolve) => setTimeout(resolve, 0));

export function runAtOnce(work) {
  for (;;) {
    const step = work.next();
    if (step.done) return step.value;
  }
}

// Gives false, leaving the rest undone, once goOn() says no after a pause.
export async function runWithPauses(work, pausing = pause, goOn = () => true) {
  for (;;) {
    const step = work.next();
    if (step.done) return step.value;
    await pausing();
    if (!goOn()) return false;
  }
}
