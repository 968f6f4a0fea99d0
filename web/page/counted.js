// "1 character", "2 characters".
export function counted(count, one, many) {
  return `${count} ${count === 1 ? one : many}`;
}
