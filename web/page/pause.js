// A pause in long work on the page's thread: the task ends, and timers and
// input waiting meanwhile come first.
export const pause = () => new Promise((resolve) => setTimeout(resolve, 0));
