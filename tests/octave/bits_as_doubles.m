function x = bits_as_doubles (u, dims)
  % The doubles of the uint64 words U, every bit kept, in an array of size
  % DIMS: what the case files' readers take each double as.
  if (isempty (u))
    x = zeros (dims);
  else
    x = reshape (typecast (u(:), 'double'), dims);
  end
end
