// The table view: a scrolling list whose rows are the cells the program
// built. Scrolling is the browser's own; the offset goes back to the model,
// which builds the cells that come into view.

const STALE_OFFSET_MS = 1000;

export function create(state, scene) {
  const element = document.createElement('div');
  const scroller = document.createElement('div');
  scroller.className = 'table-scroller';
  const content = document.createElement('div');
  content.className = 'table-content';
  content.setAttribute('role', 'list');
  scroller.append(content);
  element.append(scroller);
  let pending = false;
  scroller.addEventListener('scroll', () => {
    if (element.velmarkApplyingOffset || pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      const offset = [scroller.scrollLeft, scroller.scrollTop];
      element.velmarkAwaitedOffset = { offset, since: performance.now() };
      scene.input('scroll', { id: Number(element.dataset.id), x: offset[0], y: offset[1] });
    });
  });
  return element;
}

export function update(element, state) {
  const scroller = element.querySelector(':scope > .table-scroller');
  const content = scroller.firstChild;
  const [width] = state.frame;
  const [, contentHeight] = state.contentSize ?? [width, (state.numberOfRows ?? 0) * (state.rowHeight ?? 44)];
  content.style.height = `${contentHeight}px`;
  content.setAttribute('aria-label', 'list');
  const [x, y] = state.contentOffset ?? [0, 0];
  // Until the model has taken this browser's last scroll, the offsets it
  // sends are older than what the user sees, and would pull the list back.
  // A model that settles elsewhere (it clamped the offset) wins after a while.
  const awaited = element.velmarkAwaitedOffset;
  if (awaited) {
    const [ax, ay] = awaited.offset;
    const echoed = Math.abs(ax - x) <= 0.5 && Math.abs(ay - y) <= 0.5;
    if (!echoed && performance.now() - awaited.since < STALE_OFFSET_MS) return;
    element.velmarkAwaitedOffset = null;
  }
  if (Math.abs(scroller.scrollTop - y) > 0.5 || Math.abs(scroller.scrollLeft - x) > 0.5) {
    element.velmarkApplyingOffset = true;
    scroller.scrollTo(x, y);
    requestAnimationFrame(() => { element.velmarkApplyingOffset = false; });
  }
}

// The part of the content in view, [x, y, width, height], as the model has it.
export function viewport(state) {
  const [, , width, height] = state.frame;
  const [x, y] = state.contentOffset ?? [0, 0];
  return [x, y, width, height];
}

export function childContainer(element) {
  return element.querySelector(':scope > .table-scroller > .table-content');
}
