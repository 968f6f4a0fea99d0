// The cast's ties on the page: whom each card's ties name (the core finds
// them in the whole cast, once a cast), and the cast's relationship map,
// laid out by Graphviz in the core's worker from the core's own graph, as
// the window lays out the same graph. A node brings its character's card
// into view; the picture saves as the SVG Graphviz wrote.
import { byId, element } from './dom.js';

// The sheets of a cast, in order, and the place of each among its items.
function sheetsOf(cast) {
  const sheets = [];
  const places = [];
  cast.items.forEach((item, i) => {
    if (item.sheet === undefined) return;
    sheets.push(item.sheet);
    places.push(i);
  });
  return { sheets, places };
}

// Whom the ties of a cast's cards name, by item: fetched for the cast on
// screen when a card needs them.
export class CastTies {
  constructor(core, model) {
    this.core = core;
    this.model = model;
    // By the cast's list of items (which a cast made keeps, and a run's
    // steps only lengthen): {length, promise, byItem}.
    this.known = new WeakMap();
  }

  entry(cast) {
    const entry = this.known.get(cast.items);
    return entry && entry.length === cast.items.length ? entry : undefined;
  }

  // The cast's ties, by item (a list of {before, name, after, other, kind},
  // `other` the place of the item named, or null); undefined for a note.
  fetch(cast = this.model.cast) {
    let entry = this.entry(cast);
    if (!entry) {
      const { sheets, places } = sheetsOf(cast);
      entry = { length: cast.items.length, byItem: null };
      entry.promise = this.core.castTies(sheets).then((ties) => {
        const byItem = new Array(entry.length);
        ties.forEach((list, k) => {
          byItem[places[k]] = list.map((tie) => ({ ...tie, other: tie.other === null ? null : places[tie.other] }));
        });
        entry.byItem = byItem;
        return byItem;
      });
      this.known.set(cast.items, entry);
    }
    return entry.promise;
  }

  // The ties of the item at `index` of the cast on screen, once fetched.
  of(index, cast = this.model.cast) {
    const entry = this.entry(cast);
    return entry && entry.byItem ? entry.byItem[index] : undefined;
  }

  // Whether the cast's ties are here.
  has(cast = this.model.cast) {
    const entry = this.entry(cast);
    return Boolean(entry && entry.byItem);
  }
}

// The map: a fold above the cards, drawn while it is open.
export class TieMap {
  // app: {core, model, busy(), showCard(index)}
  constructor(app) {
    this.app = app;
    this.box = byId('map-box');
    this.picture = byId('map-picture');
    this.caption = byId('map-caption');
    this.focus = byId('map-focus');
    this.drawnCast = null;
    this.drawing = null;
    this.svg = '';
    this.places = [];
    this.box.addEventListener('toggle', () => this.castChanged());
    this.focus.addEventListener('change', () => this.draw(true));
    byId('map-save').addEventListener('click', () => this.save());
    this.picture.addEventListener('click', (event) => this.chosen(event));
    this.picture.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        this.chosen(event);
      }
    });
  }

  // The cast changed (or the fold opened): drawn again once the cast is
  // made, while the fold is open.
  castChanged() {
    const { model } = this.app;
    const characters = model.cast.items.filter((item) => item.sheet !== undefined).length;
    this.box.hidden = characters < 2;
    if (!this.box.open || this.box.hidden || this.app.busy() || model.cast.text !== null) return;
    if (this.drawnCast === model.cast) return;
    this.draw(false);
  }

  async draw(refocused) {
    const { core, model } = this.app;
    const cast = model.cast;
    const { sheets, places } = sheetsOf(cast);
    const focus = refocused && this.focus.value !== '' ? Number(this.focus.value) : -1;
    const started = performance.now();
    const drawing = core.tieMap(sheets, focus);
    this.drawing = drawing;
    const map = await drawing;
    if (this.drawing !== drawing) return;
    const answered = performance.now();
    this.drawnCast = cast;
    this.places = places;
    this.svg = map.svg;
    this.picture.innerHTML = map.svg;
    const svg = this.picture.querySelector('svg');
    if (svg) {
      svg.removeAttribute('width');
      svg.removeAttribute('height');
      const view = svg.viewBox.baseVal;
      // At the size Graphviz gave it (points as pixels), however wide:
      // the box scrolls, and the names stay readable.
      svg.style.width = `${Math.ceil(view.width)}px`;
      svg.style.maxWidth = 'none';
    }
    for (const node of this.picture.querySelectorAll('g.node')) {
      const text = [...node.querySelectorAll('text')].map((line) => line.textContent).join(', ');
      node.setAttribute('tabindex', '0');
      node.setAttribute('role', 'link');
      node.setAttribute('aria-label', `${text}: show the card`);
    }
    const edges = this.picture.querySelectorAll('g.edge').length;
    const shown = this.picture.querySelectorAll('g.node').length;
    this.showFocus(map, shown, edges);
    // Laid out and on screen: the figure the benchmark reads.
    await new Promise((resolve) => requestAnimationFrame(resolve));
    Object.assign(this.picture.dataset, {
      drawMs: String(performance.now() - started), answerMs: String(answered - started),
      graphMs: String(map.took.graph), layoutMs: String(map.took.layout),
    });
    document.body.dataset.mapsDrawn = String(Number(document.body.dataset.mapsDrawn || 0) + 1);
  }

  showFocus(map, shown, edges) {
    const ties = `${edges} ${edges === 1 ? 'tie' : 'ties'}`;
    byId('map-focus-label').hidden = map.whole;
    if (map.whole) {
      this.caption.textContent = edges === 0 ? 'No ties in this cast.' : `${shown} characters, ${ties}`;
      return;
    }
    if (this.focus.options.length !== map.names.length) {
      this.focus.replaceChildren(...map.names.map((name, i) => element('option', { value: String(i) }, name)));
    }
    this.focus.value = String(map.focus);
    this.caption.textContent = `${map.names.length} characters, more than one map shows: ${ties} around`;
  }

  // A node chosen: its character's card.
  chosen(event) {
    const node = event.target.closest && event.target.closest('g.node');
    if (!node) return;
    const match = /^character-(\d+)$/.exec(node.id);
    if (!match) return;
    const place = this.places[Number(match[1]) - 1];
    if (place !== undefined) this.app.showCard(place);
  }

  save() {
    if (!this.svg) return;
    this.app.download('relationship map.svg', new TextEncoder().encode(this.svg), 'image/svg+xml');
  }
}
