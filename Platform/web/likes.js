// How a message's objects become full states, so the rest of the client
// never sees the short forms: an object with `like` carries only what
// differs from an earlier object of the same message, an object without
// `kind` only what differs from the state the page holds for its id, and
// both null for what the other has and it lacks. A message's `reused` runs
// first give views the page holds the ids of the views that take them over.
// Plain values in and out: the page and the node tests share it.

// The runs [old, new, count] of a message's `reused`, as old id -> new id.
export function takeOvers(runs = []) {
  const renamed = new Map();
  for (const [from, to, count] of runs) {
    for (let i = 0; i < count; i += 1) renamed.set(from + i, to + i);
  }
  return renamed;
}

// A held state under the id that takes it over; its superview and subviews
// name the views that take those over too.
export function renamedState(state, renamed) {
  const follow = (id) => renamed.get(id) ?? id;
  return {
    ...state,
    id: renamed.get(state.id) ?? state.id,
    superview: follow(state.superview),
    ...(state.subviews ? { subviews: state.subviews.map(follow) } : {}),
  };
}

// `held(id)` is the state the page holds for an id (after the renames).
export function resolveLikes(objects, held = () => undefined) {
  const resolved = new Map();
  return objects.map((object) => {
    let state = object;
    if (object.kind === undefined) state = inherit(held(object.id), object);
    else if (object.like !== undefined) state = inherit(resolved.get(object.like), object);
    resolved.set(state.id, state);
    return state;
  });
}

// A new object rather than deletions from a copy: an object that lost
// properties by `delete` becomes slow for the engine to read, and a
// refresh reads thousands of these many times.
function inherit(earlier, object) {
  const state = {};
  for (const key in earlier) if (!(key in object)) state[key] = earlier[key];
  for (const key in object) if (key !== 'like' && object[key] !== null) state[key] = object[key];
  return state;
}
