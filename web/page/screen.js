// The page on its screen: the options beside the cast on a wide screen,
// folded above it on a narrow one; and, served over HTTP(S), an app that
// works offline.
import { byId, element } from './dom.js';

export function layOut() {
  const wide = matchMedia('(min-width: 900px)');
  const fold = byId('fold');
  const changed = () => {
    fold.open = wide.matches || fold.dataset.opened === 'true';
  };
  wide.addEventListener('change', changed);
  fold.addEventListener('toggle', () => {
    if (!wide.matches) fold.dataset.opened = String(fold.open);
  });
  changed();
}

// Its manifest and service worker stand beside the page; from a file it
// needs neither.
export function becomeApp() {
  if (location.protocol !== 'https:' && location.protocol !== 'http:') return;
  document.head.append(element('link', { rel: 'manifest', href: 'npcgen.webmanifest' }));
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('npcgen-sw.js').then(
      () => { document.body.dataset.offline = 'ready'; },
      () => { document.body.dataset.offline = 'unavailable'; },
    );
  }
}
