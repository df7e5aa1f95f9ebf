// The values this client takes for properties a message leaves out: the
// display leaves a property out when it holds exactly this value, which
// keeps a long list's thousands of labels short. A test on the display's
// side reads the literal below (as JSON) and fails when the two disagree,
// so keep it one flat object of quoted names and plain JSON values.

export const ABSENT = Object.freeze({
  "alpha": 1,
  "hidden": false,
  "userInteractionEnabled": true,
  "tag": 0,
  "accessibilityLabel": "",
  "accessibilityHint": "",
  "textAlignment": 0,
  "numberOfLines": 1
});
