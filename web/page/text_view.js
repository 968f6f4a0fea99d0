// The Text view: the cast's exact text in an editor that lays out only what
// is on screen, with a find of its own (Ctrl+F, F3, Shift+F3). Every change
// goes to the cast as typed; the editor's own undo takes back typing first.
import { EditorState } from '@codemirror/state';
import { EditorView, keymap, drawSelection, runScopeHandlers } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, undoDepth, redoDepth } from '@codemirror/commands';
import {
  search, searchKeymap, SearchQuery, setSearchQuery, getSearchQuery, findNext, findPrevious, closeSearchPanel,
} from '@codemirror/search';
import { byId, element } from './dom.js';

// The words to find as a pattern: any of `apostrophes` (the core's
// findApostrophes) stands for any other, as in the window's find bar, so
// "Twi'lek" finds "Twi´lek".
export function findPattern(text, apostrophes) {
  let pattern = '';
  for (const c of text) {
    pattern += apostrophes.includes(c) ? `[${apostrophes}]` : c.replace(/[.*+?^${}()|[\]\\/-]/g, '\\$&');
  }
  return pattern;
}

// The find bar above the text: the words, previous and next, match case.
function findPanel(view, apostrophes) {
  const dom = element('div', { class: 'find-bar', role: 'search', 'aria-label': 'Find in the text' });
  const field = element('input', {
    type: 'search', 'main-field': 'true', 'aria-label': 'Find', placeholder: 'Find', spellcheck: 'false', autocomplete: 'off',
  });
  const matchCase = element('input', { type: 'checkbox' });
  const caseLabel = element('label', { class: 'check' });
  caseLabel.append(matchCase, element('span', {}, 'Match case'));
  const button = (caption, label, run) => {
    const node = element('button', { type: 'button', class: 'command', 'aria-label': label }, caption);
    node.addEventListener('click', () => run(view));
    return node;
  };
  const query = () => new SearchQuery({
    search: findPattern(field.value, apostrophes), regexp: true, caseSensitive: matchCase.checked,
  });
  const update = () => view.dispatch({ effects: setSearchQuery.of(query()) });
  field.addEventListener('input', update);
  matchCase.addEventListener('change', update);
  // F3, Shift+F3 and Escape work in the bar as in the text.
  dom.addEventListener('keydown', (event) => {
    if (runScopeHandlers(view, event, 'search-panel')) {
      event.preventDefault();
    } else if (event.key === 'Enter' && event.target === field) {
      event.preventDefault();
      (event.shiftKey ? findPrevious : findNext)(view);
    }
  });
  dom.append(field, button('\u2191', 'Previous match (Shift+F3)', findPrevious), button('\u2193', 'Next match (F3)', findNext),
    caseLabel, button('\u00d7', 'Close the find bar (Escape)', closeSearchPanel));
  return {
    dom,
    top: true,
    mount() {
      const current = getSearchQuery(view.state);
      if (!field.value && current.search) field.value = current.search;
      field.select();
    },
  };
}

export class TextView {
  // onEdit(doc, edit, back, how): the editor's document after each change,
  // the change ({before, after, changes}), whether it undid the last typing
  // left, and how it came ('type', or the editor's 'undo' or 'redo');
  // apostrophes: the core's findApostrophes.
  constructor(onEdit, apostrophes) {
    this.onEdit = onEdit;
    this.apostrophes = apostrophes;
    this.view = null;
    this.filling = false;
  }

  extensions() {
    return [
      history(),
      drawSelection(),
      search({ top: true, createPanel: (view) => findPanel(view, this.apostrophes) }),
      keymap.of([...searchKeymap, ...defaultKeymap, ...historyKeymap]),
      EditorView.lineWrapping,
      EditorView.contentAttributes.of({ 'aria-label': 'Character sheets', 'aria-multiline': 'true', tabindex: '0' }),
      EditorView.updateListener.of((update) => {
        if (!update.docChanged || this.filling) return;
        // Undone back to the text it was filled with: the typing is all
        // undone, and the cast's own step with it.
        const undoing = update.transactions.some((tr) => tr.isUserEvent('undo'));
        const redoing = update.transactions.some((tr) => tr.isUserEvent('redo'));
        const how = undoing ? 'undo' : redoing ? 'redo' : 'type';
        const back = undoing && undoDepth(update.state) === 0;
        this.onEdit(update.state.doc, { before: update.startState.doc, after: update.state.doc, changes: update.changes }, back, how);
      }),
    ];
  }

  // The editor filled with a text (its own undo starts afresh).
  fill(text) {
    const state = EditorState.create({ doc: text, extensions: this.extensions() });
    if (!this.view) {
      this.view = new EditorView({ state, parent: byId('text-view') });
      // Where scripts (a test, an extension) find the editor from the page.
      byId('text-view').editorView = this.view;
    } else {
      this.view.setState(state);
    }
    this.doc = this.view.state.doc;
  }

  // The editor's document, or null before it is made.
  document() {
    return this.view ? this.view.state.doc : null;
  }

  // Whether the editor shows this document as it is.
  shows(doc) {
    return this.view !== null && this.view.state.doc === doc;
  }

  focus() {
    if (this.view) this.view.focus();
  }

  holds(node) {
    return this.view !== null && this.view.dom.contains(node);
  }

  // Whether Ctrl+Z (or redo) in the editor is the editor's own.
  ownsUndo(redo) {
    if (!this.view) return false;
    return redo ? redoDepth(this.view.state) > 0 : undoDepth(this.view.state) > 0;
  }
}
