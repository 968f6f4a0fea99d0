// What the page keeps beside the cast: the view on screen, the options of
// the next run and the story tables loaded. One small store, saved and
// journaled with the cast; the controls and the controller write it, and
// whoever keeps it hears of every change.
export class PageStore {
  constructor() {
    this.state = Object.freeze({ view: 'cards', options: null, storyTables: [] });
    this.listeners = [];
  }

  get view() {
    return this.state.view;
  }

  subscribe(listener) {
    this.listeners.push(listener);
  }

  // patch: any of {view, options, storyTables}.
  set(patch) {
    if (Object.keys(patch).every((key) => this.state[key] === patch[key])) return;
    const next = { ...this.state, ...patch };
    this.state = Object.freeze(next);
    for (const listener of this.listeners) listener(patch);
  }

  // As a save keeps it: the options with their tables (as a link or a
  // kept page gives them to the controls), and the view.
  saved() {
    const { view, options, storyTables } = this.state;
    return { view, controls: options === null ? undefined : { ...options, storyTables } };
  }
}
