// A document just large enough to build a card's face in Node, without a
// browser: elements, text and fragments, their attributes and text. The
// page's modules find it as `document`. Read a face back with blocksOf.
class TextNode {
  constructor(tag) {
    this.tag = tag;
    this.attributes = {};
    this.children = [];
    this.text = '';
    this.hidden = false;
  }

  setAttribute(name, value) {
    this.attributes[name] = String(value);
  }

  append(...nodes) {
    for (const node of nodes) this.children.push(typeof node === 'string' ? textNode(node) : node);
  }

  addEventListener() {}

  set textContent(text) {
    this.children = [];
    this.text = String(text);
  }

  get textContent() {
    return this.text + this.children.map((child) => child.textContent).join('');
  }
}

function textNode(text) {
  const node = new TextNode('#text');
  node.text = String(text);
  return node;
}

export function installTextDocument() {
  const nodes = new Map();
  globalThis.document = {
    createElement: (tag) => new TextNode(tag),
    createTextNode: textNode,
    createDocumentFragment: () => new TextNode('#fragment'),
    getElementById: (id) => {
      if (!nodes.has(id)) nodes.set(id, new TextNode('div'));
      return nodes.get(id);
    },
    addEventListener() {},
  };
}

// The text of each block a face shows (a heading, a paragraph, a list
// item, preformatted text), in order.
export function blocksOf(node, blocks = []) {
  if (['h1', 'h2', 'h3', 'h4', 'p', 'li', 'pre'].includes(node.tag)) {
    blocks.push(node.textContent);
  } else {
    for (const child of node.children) blocksOf(child, blocks);
  }
  return blocks;
}
