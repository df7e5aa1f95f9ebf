// Which new subviews of a scrolling view wait to be built: a view handed
// thousands of new subviews at once (a refreshed list) builds those in and
// near its view at once and the others over the following frames. Plain
// values in and out: the page and the node tests share it.

// A scrolling view given more new subviews than this out of its view at
// once builds those over the following frames.
export const DEFERRED_ABOVE = 400;

// Per scrolling view among `objects` that has that many new subviews far
// from its view, the ids of those that wait. `known(id)` is what the page
// holds for an id ({ state, element }, or nothing), and `viewportOf(state)`
// the [x, y, width, height] a view shows of its content, or nothing for a
// view that does not scroll.
export function planPlacements(objects, known, viewportOf) {
  const placements = new Map();
  let states = null;
  for (const state of objects) {
    if ((state.subviews?.length ?? 0) <= DEFERRED_ABOVE) continue;
    const viewport = viewportOf(state);
    if (!viewport) continue;
    states ??= new Map(objects.map((object) => [object.id, object]));
    const [x, y, width, height] = viewport;
    const near = [x - width, y - height, x + 2 * width, y + 2 * height];
    const waiting = new Set();
    for (const id of state.subviews) {
      const held = known(id);
      const child = states.get(id) ?? held?.state;
      if (child && !held?.element && !overlaps(child.frame, near)) waiting.add(id);
    }
    if (waiting.size > DEFERRED_ABOVE) placements.set(state.id, { state, waiting, placedUpTo: 0 });
  }
  return placements;
}

// [x, y, width, height] against [left, top, right, bottom].
function overlaps(frame, [left, top, right, bottom]) {
  const [x, y, width, height] = frame ?? [0, 0, 0, 0];
  return x < right && x + width > left && y < bottom && y + height > top;
}
