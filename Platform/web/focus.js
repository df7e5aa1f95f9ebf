// Where the keyboard's focus goes when the screen changes under it. The
// program removes, hides, disables and covers views as it likes; a
// keyboard or screen-reader user must never be left on the page's body,
// made to start again from the top.

const FOCUSABLE = 'button:not(:disabled), input:not(:disabled), iframe, [tabindex="0"]';

// Whether the user could focus `element` now: a control, in the page,
// shown, not covered or hidden from assistive technology.
export function canTakeFocus(element) {
  return Boolean(element?.isConnected) && element.matches(FOCUSABLE)
    && !element.closest('[aria-hidden="true"], [inert]') && element.checkVisibility({ visibilityProperty: true });
}

function focus(element) {
  element.focus({ preventScroll: true });
}

// The first control in `container` in reading order (the page's order), or null.
export function firstControlIn(container) {
  return [...container.querySelectorAll(FOCUSABLE)].find(canTakeFocus) ?? null;
}

// Focuses `from` when it can take the focus; otherwise the control next to
// it (see focusBeside).
export function focusNear(from, screen) {
  if (from && screen.contains(from) && canTakeFocus(from)) focus(from);
  else focusBeside(from, screen);
}

// Focuses the control next to `from`, other than it and what it holds:
// the next one in reading order in the nearest enclosing view that has
// one, else the one before, and at last the tab bar.
export function focusBeside(from, screen) {
  for (let around = from?.isConnected ? from.parentElement : null; around && screen.contains(around); around = around.parentElement) {
    const near = [...around.querySelectorAll(FOCUSABLE)].filter((candidate) => !from.contains(candidate) && canTakeFocus(candidate));
    if (near.length === 0) continue;
    const next = near.find((candidate) => from.compareDocumentPosition(candidate) & Node.DOCUMENT_POSITION_FOLLOWING);
    focus(next ?? near[near.length - 1]);
    return;
  }
  const tab = screen.querySelector('[role="tab"][tabindex="0"]');
  if (tab && canTakeFocus(tab)) focus(tab);
}

// The view laid over the one that holds `covered` (an element made inert
// because a view covers it): the covering sibling stacked highest.
function coverOf(covered) {
  const siblings = [...covered.parentElement.children].filter((sibling) => sibling.hasAttribute('data-covers') && !sibling.inert);
  siblings.sort((a, b) => Number(b.style.zIndex) - Number(a.style.zIndex));
  return siblings[0] ?? null;
}

// Keeps the focus on the screen across each change the program sends:
// `before()` notes where it is, `after(screen)` moves it when the change
// took that control away.
//
// - A control covered by a view laid over it (a page switched in, the More
//   screen opened) hands the focus to the covering view's first control,
//   and gets it back when that view goes.
// - A control removed goes to the first control of what remains around it.
// - A control hidden or disabled goes to the control next to it.
// - A navigation bar's button removed, hidden or disabled hands the focus
//   to the page below the bar, which is what changed.
export class FocusKeeper {
  constructor(screen) {
    this.screen = screen;
    this.focused = null;
    this.around = [];
    this.openers = []; // { cover, opener }, the latest last
  }

  before() {
    const element = document.activeElement;
    this.focused = element && element !== document.body && this.screen.contains(element) ? element : null;
    this.around = [];
    for (let view = this.focused?.parentElement; view && view !== this.screen; view = view.parentElement) {
      if (view.classList.contains('native')) this.around.push(view);
    }
  }

  after() {
    const from = this.focused;
    this.focused = null;
    // A dialog over the screen holds the focus itself.
    if (!from || this.screen.inert || canTakeFocus(from)) return;
    if (document.activeElement !== from && document.activeElement !== document.body) return;
    if (!from.isConnected) this.afterRemoval();
    else if (from.closest('[inert]')) this.afterCover(from);
    else if (from.closest('[data-kind="navbar"]')) this.afterBarChange(from);
    else focusBeside(from, this.screen);
  }

  afterCover(from) {
    let covered = from;
    while (!covered.inert) covered = covered.parentElement;
    const cover = coverOf(covered);
    const first = cover && firstControlIn(cover);
    if (!first) {
      focusBeside(null, this.screen);
      return;
    }
    this.openers.push({ cover, opener: from });
    focus(first);
  }

  afterRemoval() {
    const gone = this.openers.filter(({ cover }) => !cover.isConnected);
    this.openers = this.openers.filter(({ cover }) => cover.isConnected);
    const opener = gone.map((entry) => entry.opener).reverse().find(canTakeFocus);
    if (opener) {
      focus(opener);
      return;
    }
    const remaining = this.around.find((view) => view.isConnected && !view.closest('[inert]'));
    if (remaining?.dataset.kind === 'navbar') {
      this.focusBelowBar(remaining, null);
      return;
    }
    const first = remaining && firstControlIn(remaining);
    if (first) focus(first);
    else focusBeside(null, this.screen);
  }

  afterBarChange(from) {
    this.focusBelowBar(from.closest('[data-kind="navbar"]'), from);
  }

  // A navigation bar's button went: the focus goes to the first control
  // after the bar, the page the button changed.
  focusBelowBar(bar, from) {
    const below = [...bar.parentElement.querySelectorAll(FOCUSABLE)]
      .find((candidate) => !bar.contains(candidate) && (bar.compareDocumentPosition(candidate) & Node.DOCUMENT_POSITION_FOLLOWING) && canTakeFocus(candidate));
    if (below) focus(below);
    else focusBeside(from, this.screen);
  }
}
