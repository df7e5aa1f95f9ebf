// The web view: an iframe showing the page the model loads. Links inside
// the program's own pages are first asked of the program (its should-start
// answer decides); the end of each load is reported, finished or failed.

export function create(state, scene) {
  const element = document.createElement('div');
  const frame = document.createElement('iframe');
  frame.className = 'webview-frame';
  frame.setAttribute('title', 'web page');
  element.append(frame);
  const id = () => Number(element.dataset.id);

  frame.addEventListener('load', () => {
    const loadId = element.velmarkLoadId;
    if (loadId === undefined || element.velmarkReported === loadId) return;
    element.velmarkReported = loadId;
    const page = readablePage(frame);
    if (page) watchPage(page, element, scene, id);
    const size = page ? [page.documentElement.scrollWidth, page.documentElement.scrollHeight] : [0, 0];
    scene.input('loadFinished', { id: id(), loadId, width: size[0], height: size[1] });
  });
  return element;
}

export function update(element, state, scene) {
  const frame = element.firstChild;
  frame.setAttribute('title', state.title || 'web page');
  if (state.loadId !== undefined && state.loadId !== element.velmarkLoadId) {
    element.velmarkLoadId = state.loadId;
    if (state.url) {
      frame.src = state.url;
    } else {
      // The display found no page it may serve for this address.
      frame.removeAttribute('src');
      element.velmarkReported = state.loadId;
      scene.input('loadFailed', { id: Number(element.dataset.id), loadId: state.loadId, error: state.error ?? 'not found' });
    }
  }
  const [x, y] = state.contentOffset ?? [0, 0];
  const page = readablePage(frame);
  if (page && (Math.abs(page.defaultView.scrollX - x) > 0.5 || Math.abs(page.defaultView.scrollY - y) > 0.5)) {
    element.velmarkApplyingOffset = true;
    page.defaultView.scrollTo(x, y);
    requestAnimationFrame(() => { element.velmarkApplyingOffset = false; });
  }
}

// The program's own pages are same-origin and can be watched; remote pages
// cannot, and are only reported as loaded.
function readablePage(frame) {
  try {
    const page = frame.contentDocument;
    if (!page || page.URL === 'about:blank') return null;
    return page;
  } catch {
    return null;
  }
}

function watchPage(page, element, scene, id) {
  page.addEventListener('click', (event) => {
    const link = event.target.closest?.('a[href]');
    if (!link || event.defaultPrevented) return;
    event.preventDefault();
    scene.input('navigate', { id: id(), url: new URL(link.getAttribute('href'), page.baseURI).href });
  });
  let pending = false;
  page.defaultView.addEventListener('scroll', () => {
    if (element.velmarkApplyingOffset || pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      const view = page.defaultView;
      scene.input('scroll', { id: id(), x: view.scrollX, y: view.scrollY });
    });
  });
}
