// Small helpers every view uses: elements, the notice, the message dialog.

export const byId = (id) => document.getElementById(id);

export function element(tag, attributes, text) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) {
    if (value !== undefined && value !== null && value !== false) node.setAttribute(name, value === true ? '' : value);
  }
  if (text !== undefined) node.textContent = text;
  return node;
}

export { counted } from './counted.js';

// A notice for a moment; `undo` offers the Undo of the step it tells of,
// and only then.
let noticeTimer = 0;
let noticeUndo = null;
export function showNotice(text, undo = null) {
  byId('notice-text').textContent = text;
  byId('notice-undo').hidden = undo === null;
  noticeUndo = undo;
  byId('notice').hidden = false;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(hideNotice, 8000);
}
export function hideNotice() {
  byId('notice').hidden = true;
  noticeUndo = null;
}
byId('notice-undo').addEventListener('click', () => {
  const undo = noticeUndo;
  hideNotice();
  if (undo) undo();
});

// Shows a message with the lines that explain it; with goOn, offers to go
// on and resolves true when the user does.
export function message(text, lines, goOn) {
  const dialog = byId('message');
  byId('message-text').textContent = text;
  const list = byId('message-lines');
  list.replaceChildren(...(lines || []).map((line) => element('li', {}, line)));
  list.hidden = !lines || lines.length === 0;
  const go = byId('message-go');
  go.hidden = !goOn;
  go.textContent = goOn || '';
  byId('message-cancel').textContent = goOn ? 'Cancel' : 'Close';
  return new Promise((resolve) => {
    const done = (answer) => () => {
      go.onclick = null;
      byId('message-cancel').onclick = null;
      dialog.close();
      resolve(answer);
    };
    go.onclick = done(true);
    byId('message-cancel').onclick = done(false);
    dialog.showModal();
    (goOn ? go : byId('message-cancel')).focus();
  });
}
