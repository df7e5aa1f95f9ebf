// A scroll view of the toolkit's own (a web view's internal scroller): its
// subviews sit in content coordinates, moved by the scroll offset. It takes
// no pointer input itself, so the page under it stays usable.

export function create() {
  const element = document.createElement('div');
  const content = document.createElement('div');
  content.className = 'scroll-content';
  element.append(content);
  return element;
}

export function update(element, state) {
  const [x, y] = state.contentOffset ?? [0, 0];
  element.firstChild.style.transform = `translate(${-x}px, ${-y}px)`;
}

export function childContainer(element) {
  return element.firstChild;
}

// The part of the content in view, [x, y, width, height], as the model has it.
export function viewport(element, state) {
  const [, , width, height] = state.frame;
  const [x, y] = state.contentOffset ?? [0, 0];
  return [x, y, width, height];
}
