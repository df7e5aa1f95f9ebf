// Shared class rules for styles that many elements repeat. An inline style
// is resolved anew for every element that carries it; thousands of labels
// that share one class rule have their style resolved once and reused.

// Past this many distinct looks, styles stay inline: a look is kept for the
// life of the page, and each one adds a rule that every element is matched
// against by class.
const MAX_LOOKS = 500;

const classNames = new Map(); // declarations -> class name
let sheet = null;

function classFor(declarations) {
  let name = classNames.get(declarations);
  if (name || classNames.size >= MAX_LOOKS) return name ?? null;
  if (!sheet) {
    sheet = new CSSStyleSheet();
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  }
  name = `look-${classNames.size}`;
  sheet.insertRule(`.${name} { ${declarations} }`, sheet.cssRules.length);
  classNames.set(declarations, name);
  return name;
}

// Gives the element the style `declarations` (CSS text, such as "color: red"),
// by a shared class where it can. Nothing else may write the element's
// inline style.
export function applyLook(element, declarations) {
  if (element.velmarkLook === declarations) return;
  const previous = element.velmarkLook === undefined ? null : classNames.get(element.velmarkLook);
  if (previous) element.classList.remove(previous);
  const name = classFor(declarations);
  if (name) {
    element.classList.add(name);
    if (element.style.length) element.style.cssText = '';
  } else {
    element.style.cssText = declarations;
  }
  element.velmarkLook = declarations;
}
