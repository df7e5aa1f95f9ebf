// The table view: a scrolling list whose rows are the cells the program
// built. Scrolling is the browser's own; the offset goes back to the model,
// which builds the cells that come into view.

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
      scene.input('scroll', { id: Number(element.dataset.id), x: scroller.scrollLeft, y: scroller.scrollTop });
    });
  });
  return element;
}

export function update(element, state) {
  const scroller = element.querySelector(':scope > .table-scroller');
  const content = scroller.firstChild;
  const [width] = state.frame;
  const [, contentHeight] = state.contentSize ?? [width, (state.rowCount ?? 0) * (state.rowHeight ?? 44)];
  content.style.height = `${contentHeight}px`;
  content.setAttribute('aria-label', state.accessibilityLabel ?? 'list');
  element.classList.toggle('editing', Boolean(state.editing));
  const [x, y] = state.contentOffset ?? [0, 0];
  if (Math.abs(scroller.scrollTop - y) > 0.5 || Math.abs(scroller.scrollLeft - x) > 0.5) {
    element.velmarkApplyingOffset = true;
    scroller.scrollTo(x, y);
    requestAnimationFrame(() => { element.velmarkApplyingOffset = false; });
  }
}

export function childContainer(element) {
  return element.querySelector(':scope > .table-scroller > .table-content');
}
