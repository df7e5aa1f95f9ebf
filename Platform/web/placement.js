// Which subviews of a scrolling view are in the page: those in and near
// what it shows. A list of thousands of rows keeps them all as states and
// builds the elements of the few that can be seen; what scrolls in is built
// from the states, what falls far behind leaves the page. The content's
// size, not its elements, gives the scroll bar its extent. Plain values in
// and out: the page and the node tests share it.

// A view shown `[x, y, width, height]` of its content builds the subviews
// within one view's size of that, and keeps those already built within
// three, so that scrolling back and forth a little builds nothing.
const BUILT_WITHIN = 1;
const KEPT_WITHIN = 3;

// The [left, top, right, bottom] around a viewport within `views` of its size.
function around([x, y, width, height], views) {
  return [x - views * width, y - views * height, x + (1 + views) * width, y + (1 + views) * height];
}

// [x, y, width, height] against [left, top, right, bottom].
function overlaps(frame, [left, top, right, bottom]) {
  const [x, y, width, height] = frame ?? [0, 0, 0, 0];
  return x < right && x + width > left && y < bottom && y + height > top;
}

// The ids among `subviews` to have in the page for a view showing
// `viewport`. `known(id)` is what the page holds for an id ({ state,
// element }, or nothing), `inPage(element)` whether an element is among
// the view's placed ones now.
export function shownSubviews(subviews, viewport, known, inPage) {
  const built = around(viewport, BUILT_WITHIN);
  const kept = around(viewport, KEPT_WITHIN);
  const shown = new Set();
  for (const id of subviews) {
    const child = known(id);
    if (!child) continue;
    const { frame } = child.state;
    if (overlaps(frame, built) || (child.element && inPage(child.element) && overlaps(frame, kept))) shown.add(id);
  }
  return shown;
}

// The new subviews (those the page holds no element for) of the scrolling
// views among `objects` that are out of sight, so that the page builds no
// element for them. `viewportOf(state)` is the [x, y, width, height] a view
// shows of its content, or nothing for a view that does not scroll.
export function unseenSubviews(objects, known, viewportOf) {
  const unseen = new Set();
  let states = null;
  for (const state of objects) {
    if (!state.subviews?.length) continue;
    const viewport = viewportOf(state);
    if (!viewport) continue;
    states ??= new Map(objects.map((object) => [object.id, object]));
    const built = around(viewport, BUILT_WITHIN);
    for (const id of state.subviews) {
      const held = known(id);
      const child = states.get(id) ?? held?.state;
      if (child && !held?.element && !overlaps(child.frame, built)) unseen.add(id);
    }
  }
  return unseen;
}

// Whether a view that showed `placed` must place its subviews again to show
// `viewport`: it moved by half a view's size, or changed its size.
export function movedFar(placed, viewport) {
  if (!placed) return true;
  const [x, y, width, height] = viewport;
  const [px, py, pwidth, pheight] = placed;
  return width !== pwidth || height !== pheight || Math.abs(x - px) * 2 > width || Math.abs(y - py) * 2 > height;
}
