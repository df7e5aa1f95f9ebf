// What every native view has: frame, background, alpha, visibility,
// transform, touch enabling; and the animations the model runs on it.

import { ABSENT } from './defaults.js';

export function cssColor(rgba, fallback = 'transparent') {
  if (!rgba) return fallback;
  const [r, g, b, a] = rgba;
  return `rgba(${Math.round(r * 255)}, ${Math.round(g * 255)}, ${Math.round(b * 255)}, ${a})`;
}

// Shows an image element for a URL, or hides it when there is none.
export function showImage(image, url) {
  if (url) {
    if (image.getAttribute('src') !== url) image.src = url;
    image.hidden = false;
  } else {
    image.removeAttribute('src');
    image.hidden = true;
  }
}

// Where a key moves the focus in a row (or column) of `count` items from
// `at`, wrapping round; null for a key that does not move it.
export function rovingTarget(key, at, count, orientation) {
  if (count === 0) return null;
  const [previous, next] = orientation === 'horizontal' ? ['ArrowLeft', 'ArrowRight'] : ['ArrowUp', 'ArrowDown'];
  switch (key) {
    case previous: return (at - 1 + count) % count;
    case next: return (at + 1) % count;
    case 'Home': return 0;
    case 'End': return count - 1;
    default: return null;
  }
}

// Makes item `to` the group's one Tab stop and focuses it.
export function focusOnly(items, to) {
  items.forEach((item, index) => { item.tabIndex = index === to ? 0 : -1; });
  items[to].focus();
}

export function cssFont(font) {
  if (!font) return '';
  const family = font.family ? `"${font.family.replace(/"/g, '')}", ` : '';
  // Chinese text falls back to the CJK font that install-deps.sh installs.
  return `${font.bold ? 'bold ' : ''}${font.size}px ${family}Helvetica, Arial, "WenQuanYi Micro Hei", sans-serif`;
}

function isIdentity(transform) {
  if (!transform) return true;
  const [a, b, c, d, tx, ty] = transform;
  return a === 1 && b === 0 && c === 0 && d === 1 && tx === 0 && ty === 0;
}

// Writes an inline style only when it differs from what the element holds:
// a refresh resends thousands of views whose frame and colours stay the same,
// and every write costs a parse and a style invalidation. Reading an inline
// value never forces layout; a value that reads back in another spelling is
// merely written again.
export function setStyle(style, property, value) {
  if (style[property] !== value) style[property] = value;
}

// The inline styles every view takes from its state, as CSS property names
// and values ('' for none).
function commonStyles(state) {
  const [x, y, width, height] = state.frame ?? [0, 0, 0, 0];
  const alpha = state.alpha ?? ABSENT.alpha;
  return [
    ['left', `${x}px`],
    ['top', `${y}px`],
    ['width', `${width}px`],
    ['height', `${height}px`],
    ['background-color', cssColor(state.backgroundColor)],
    // Left to the style sheet at full opacity, so that a disabled button is dimmed.
    ['opacity', alpha === 1 ? '' : String(alpha)],
    ['visibility', (state.hidden ?? ABSENT.hidden) ? 'hidden' : ''],
    ['transform', isIdentity(state.transform) ? '' : `matrix(${state.transform.join(',')})`],
    // Like the toolkit, a view that takes no touches lets them through to
    // what lies behind it, and so do its subviews.
    ['pointer-events', (state.userInteractionEnabled ?? ABSENT.userInteractionEnabled) ? '' : 'none'],
  ];
}

export function applyCommon(element, state) {
  const style = element.style;
  const styles = commonStyles(state);
  // A new element has no inline style yet: one parse of the whole
  // declaration is cheaper than a write per property.
  if (style.length === 0) {
    style.cssText = styles.filter(([, value]) => value).map(([name, value]) => `${name}: ${value}`).join('; ');
    return;
  }
  for (const [name, value] of styles) {
    if (style.getPropertyValue(name) !== value) style.setProperty(name, value);
  }
}

// Which CSS animations play a model animation: on the view, and on the
// picture of its previous content that a transition takes away.
function keyframesFor(animation) {
  if (animation.kind === 'basic') {
    return animation.keyPath === 'opacity' ? { view: 'velmark-fade' } : null;
  }
  const direction = animation.subtype || 'fromRight';
  switch (animation.type) {
    case 'fade': return { view: 'velmark-fade-in', snapshot: 'velmark-fade-out' };
    case 'push': return { view: `velmark-push-in-${direction}`, snapshot: `velmark-push-out-${direction}` };
    case 'moveIn': return { view: `velmark-push-in-${direction}` };
    case 'reveal': return { snapshot: `velmark-push-out-${direction}` };
    case 'flipFromLeft': return { view: 'velmark-flip-in-fromLeft', snapshot: 'velmark-flip-out-fromLeft' };
    case 'flipFromRight': return { view: 'velmark-flip-in-fromRight', snapshot: 'velmark-flip-out-fromRight' };
    case 'curlUp': return { snapshot: 'velmark-curl-up' };
    case 'curlDown': return { view: 'velmark-curl-down', snapshot: 'velmark-hold', snapshotBelow: true };
    default: return null;
  }
}

function animationId(animation) {
  return `${animation.key}@${animation.startTime}`;
}

function totalDuration(animation) {
  return animation.duration * Math.max(1, animation.repeatCount ?? 1) * (animation.autoreverses ? 2 : 1);
}

// Transitions show the old content leaving; take a picture of it before the
// update lands. Canvas pixels do not survive cloneNode, so they are copied.
export function snapshotIfTransition(element, state) {
  const fresh = (state.animations ?? []).some(
    (animation) => keyframesFor(animation)?.snapshot && !playedSet(element).has(animationId(animation)));
  if (!fresh || !element.isConnected) return null;
  const snapshot = element.cloneNode(true);
  const sourceCanvases = element.querySelectorAll('canvas');
  snapshot.querySelectorAll('canvas').forEach((canvas, index) => {
    const source = sourceCanvases[index];
    canvas.width = source.width;
    canvas.height = source.height;
    canvas.getContext('2d').drawImage(source, 0, 0);
  });
  snapshot.classList.add('snapshot');
  // The picture is no view: it must not be found as one, nor load a page again.
  for (const node of [snapshot, ...snapshot.querySelectorAll('[data-id], [data-kind]')]) {
    node.removeAttribute('data-id');
    node.removeAttribute('data-kind');
  }
  snapshot.querySelectorAll('iframe').forEach((frame) => frame.replaceWith(document.createElement('div')));
  snapshot.setAttribute('aria-hidden', 'true');
  snapshot.setAttribute('inert', '');
  return snapshot;
}

export function playAnimations(element, animations, displayNow, snapshot = null) {
  // Most views never animate; they need no record of what played.
  if (animations.length === 0) return;
  const played = playedSet(element);
  for (const animation of animations) {
    const id = animationId(animation);
    if (played.has(id)) continue;
    played.add(id);
    const elapsed = Math.max(0, displayNow - animation.startTime);
    if (elapsed >= totalDuration(animation)) continue;
    const names = keyframesFor(animation);
    if (!names) continue;
    const easing = animation.timing === 'linear' ? 'linear' : 'ease-in-out';
    const count = Math.max(1, animation.repeatCount ?? 1) * (animation.autoreverses ? 2 : 1);
    const direction = animation.autoreverses ? 'alternate' : 'normal';
    const timing = `${animation.duration}s ${easing} ${-elapsed}s ${count} ${direction} both`;
    if (names.view) run(element, names.view, timing, animation);
    if (names.snapshot && snapshot) {
      if (names.snapshotBelow) element.before(snapshot);
      else element.after(snapshot);
      run(snapshot, names.snapshot, timing, animation, () => snapshot.remove());
    }
  }
}

function playedSet(element) {
  if (!element.velmarkPlayed) element.velmarkPlayed = new Set();
  return element.velmarkPlayed;
}

function run(element, name, timing, animation, done) {
  if (animation.kind === 'basic') {
    element.style.setProperty('--fade-from', String(animation.fromValue));
    element.style.setProperty('--fade-to', String(animation.toValue));
  }
  element.style.animation = `${name} ${timing}`;
  element.dataset.animation = name;
  element.addEventListener('animationend', () => {
    element.style.animation = '';
    delete element.dataset.animation;
    done?.();
  }, { once: true });
}
